#!/usr/bin/env bash
# The real game, built with AddressSanitizer, played in a private X server
# for a few minutes through every scene, then ended with ESC: at teardown
# LeakSanitizer must find nothing of ours unreleased, and a second release of
# any texture, sound or device object would stop the game with an ASan error.
# A second, short run without the content folder and without an audio
# driver must start, react to the keys and end just as cleanly.
#   tests/leak/leakcheck.sh [seconds]      (make leakcheck)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/tests/e2e/e2e_lib.sh"
seconds=${1:-180}

build=$root/build-leak
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=address -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" \
    -DKELDORAIN_TESTS=OFF -DKELDORAIN_HARDEN=OFF >/dev/null || exit 1
cmake --build "$build" -j "$(nproc)" --target keldorain >/dev/null || exit 1
game=$build/keldorain
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"

e2e_start_xvfb

textures="$root/GameResource v1.2/texture"
# wait_scene <name> <command...>: the scene is on screen within 30 seconds
# (a sanitizer build runs slower), and is counted.
declare -A reached=()
wait_scene() {
    local name=$1
    shift
    if wait_for 30 "$@"; then
        reached[$name]=$((${reached[$name]:-0} + 1))
    else
        e2e_fail "the round reached the $name"
    fi
}

# One round through every scene; each key waits for the picture of the
# scene it is meant for.
play_round() {
    hold_key Return 0.3          # title -> tutorial
    wait_scene tutorial timer_shown
    hold_key Right 1.5
    hold_key Down 1
    hold_key space 0.2           # -> stage select
    wait_scene "stage select" shows_picture "$textures/stageSelect.png"
    hold_key Right 0.2
    hold_key Down 0.2
    hold_key Return 0.3          # -> stage 5
    wait_scene stage timer_shown
    hold_key Left 1
    hold_key Up 1
    hold_key k 0.2               # -> title
    wait_scene title shows_picture "$textures/Title.png"
}

# every_scene_reached <rounds>: each scene was seen once in every round.
every_scene_reached() {
    local scene ok=0
    for scene in tutorial "stage select" stage title; do
        echo "    $scene: ${reached[$scene]:-0} of $1"
        [ "${reached[$scene]:-0}" -eq "$1" ] || ok=1
    done
    return "$ok"
}

# ends_cleanly <what>: ESC, then status 0 and no sanitizer report.
ends_cleanly() {
    hold_key Escape 0.2
    check "$1: ESC ends the game" wait_for 60 game_ended
    check "$1: with status 0" at_most "$(game_status)" 0
    check "$1: no sanitizer report at teardown" \
        no_sanitizer_report "$E2E_WORK/game.err"
}

# ---- the full game for a few minutes ----
start_game "$game" "$root/GameResource v1.2"
answer_no_to_the_question
wait_scene title shows_picture "$textures/Title.png"
reached=()
rounds=0
deadline=$((SECONDS + seconds))
while [ "$SECONDS" -lt "$deadline" ] && ! game_ended; do
    play_round
    rounds=$((rounds + 1))
done
echo "    $rounds rounds in $seconds s"
check "the game ran the whole time" kill -0 "$GAME_PID"
check "every round went through every scene" every_scene_reached "$rounds"
check "the map trace was printed" map_trace_printed
ends_cleanly "full game"
mv "$E2E_WORK/game.err" "$E2E_WORK/full-game.err"

# ---- no content folder, no audio driver ----
# Nothing to see without content: the keys are only timed here.
E2E_AUDIO_DRIVER=no-such-driver start_game "$game" "$E2E_WORK/no-such-folder"
answer_no_to_the_question
for key in Return Right space Return k; do
    hold_key "$key" 0.3
    sleep 1
done
check "without content or sound it still runs" kill -0 "$GAME_PID"
ends_cleanly "no content, no sound"
e2e_finish
