#!/usr/bin/env bash
# The kept picture against drawing straight, on a weak machine's CPUs: each
# scene at 1920 x 1080, the game as it is (the picture kept where its
# trial finds that cheaper), kept wherever it can be (KELDORAIN_SPRITES=
# kept) and every frame drawn straight (=direct), in alternating rounds,
# with Xvfb on the same CPUs as the game. Writes
# <out>/ways-<scene>-<way>-<round>.game and <out>/ways.txt.
#   bench/kept_or_straight.sh <build dir> <out> <scenes file> <cpus> \
#       <seconds> <rounds>
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$1 OUT=$2 SCENES=$(cat "$3") CPUS=$4 SECONDS_EACH=$5 ROUNDS=$6
source "$ROOT/tests/e2e/e2e_lib.sh"
cd "$ROOT"
e2e_start_xvfb 1920x1080x24
taskset -acp "$CPUS" "${E2E_PIDS[-1]}" >/dev/null
WAYS=(shipped kept direct)
for round in $(seq "$ROUNDS"); do
    for scene in $SCENES; do
        # Each way goes first in turn, so a drifting load evens out.
        for i in 0 1 2; do
            way=${WAYS[$(((i + round) % 3))]}
            sprites=$([ "$way" = shipped ] || echo "$way")
            env KELDORAIN_BENCH=1 SDL_AUDIODRIVER=dummy \
                KELDORAIN_SPRITES=$sprites KELDORAIN_BENCH_WINDOW=1920x1080 \
                taskset -c "$CPUS" "$BUILD/bench/keldorain_bench_frame" scene \
                "$scene" "$SECONDS_EACH" 2>>"$OUT/ways.err" | grep = \
                >"$OUT/ways-$scene-$way-$round.game" ||
                e2e_fail "$way in $scene"
        done
    done
    cut -d' ' -f1-3 /proc/loadavg >"$OUT/ways-load-$round.txt"
done
echo "$ROUNDS $CPUS" >"$OUT/ways.txt"
e2e_finish
