#!/usr/bin/env bash
# make bench: every figure of docs/performance.md, measured in one go.
#   bench/run_bench.sh <build dir> <browser game's page folder>
# Real-window figures come from Xvfb servers of their own; the results stay
# in <build dir>/bench-results, and the figures block and the interval plot
# in docs/ are rewritten.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "$1" && pwd)
WEB_PAGE=$(cd "$2" && pwd)
OUT="$BUILD/bench-results"
PLAY_SECONDS=${BENCH_PLAY_SECONDS:-60}
STARTS=${BENCH_STARTS:-5}
source "$ROOT/tests/e2e/e2e_lib.sh"
rm -rf "$OUT" && mkdir -p "$OUT"
cd "$ROOT"  # the content folder and the maps are found from here

echo "== logic on the recording platform"
"$BUILD/bench/keldorain_bench_logic" --benchmark_min_time=1 \
    --benchmark_out="$OUT/logic.json" --benchmark_out_format=json \
    >"$OUT/logic.out" 2>&1 || e2e_fail "a play update allocated"
grep -E "^BM_|allocations" "$OUT/logic.out"

# frame_run <name> <empty s> <play s> [VAR=value...]: the frame harness on a
# display of its own, in the background.
frame_run() {
    local name=$1 empty=$2 play=$3
    shift 3
    e2e_start_xvfb 1920x1080x24
    env KELDORAIN_BENCH=1 SDL_AUDIODRIVER=dummy "$@" \
        "$BUILD/bench/keldorain_bench_frame" "$empty" "$play" \
        "$OUT/$name.intervals" >"$OUT/$name.out" 2>"$OUT/$name.err" &
    E2E_PIDS+=($!)
    RUN_PIDS+=($!)
}

echo "== whole frame and pacing on OpenGL (${PLAY_SECONDS} s of play, 3 runs side by side)"
RUN_PIDS=()
frame_run opengl 10 "$PLAY_SECONDS"
frame_run opengl_no_vsync 2 "$PLAY_SECONDS" SDL_RENDER_VSYNC=0
frame_run opengl_forced_vsync 2 "$PLAY_SECONDS" KELDORAIN_PACING=vsync
for pid in "${RUN_PIDS[@]}"; do wait "$pid" || e2e_fail "frame run $pid"; done

echo "== whole frame on the software renderer"
RUN_PIDS=()
frame_run software 10 10 SDL_RENDER_DRIVER=software
wait "${RUN_PIDS[0]}" || e2e_fail "software frame run"

echo "== start-up, $STARTS starts each"
e2e_start_xvfb 1920x1080x24
for i in $(seq "$STARTS"); do
    env KELDORAIN_BENCH=1 SDL_AUDIODRIVER=dummy \
        "$BUILD/bench/keldorain_bench_startup" "$BUILD/keldorain" \
        >>"$OUT/startup_game.txt" 2>>"$OUT/startup.err" ||
        e2e_fail "game start $i"
    "$BUILD/bench/keldorain_bench_startup" \
        "$BUILD/bench/keldorain_bench_empty_window" \
        >>"$OUT/startup_empty.txt" 2>>"$OUT/startup.err" ||
        e2e_fail "empty window start $i"
done

echo "== CPU with the window seen, then unmapped"
bash "$ROOT/bench/unseen_window.sh" "$BUILD/keldorain" 10 "$OUT/unseen.out" ||
    e2e_fail "unseen window run"

echo "== browser game: page load to the first title frame, $STARTS starts each"
node "$ROOT/bench/web_load.js" "$WEB_PAGE" "$STARTS" >"$OUT/web_load.txt" \
    2>"$OUT/web_load.err" || e2e_fail "browser page load"

/usr/bin/python3 "$ROOT/bench/report.py" "$OUT" "$ROOT/docs" ||
    e2e_fail "report"
[ "$E2E_FAILED" -eq 0 ] || cp -r "$OUT" "$E2E_WORK/"
e2e_finish
