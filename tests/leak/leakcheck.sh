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
    -DKELDORAIN_TESTS=OFF >/dev/null || exit 1
cmake --build "$build" -j "$(nproc)" --target keldorain >/dev/null || exit 1
game=$build/keldorain

# Leaks inside the X, GL and D-Bus libraries are theirs, not the game's.
# The GL driver lives in modules that are unloaded before the leak report,
# which leaves their allocations nameless: loading them up front keeps
# their names for the suppressions.
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
lib=/usr/lib/x86_64-linux-gnu
preload="$(g++ -print-file-name=libasan.so)"
for keep in "$lib/libdrm.so.2" "$lib/dri/swrast_dri.so" "$lib/libGLX_mesa.so.0"; do
    [ -e "$keep" ] && preload="$preload $keep"
done

# run_game <content folder> <audio driver>: the game in a fresh working
# directory, like start_game, with the driver modules kept loaded.
run_game() {
    rm -rf "$E2E_WORK/run"
    mkdir -p "$E2E_WORK/run"
    ln -s "$1" "$E2E_WORK/run/GameResource v1.2"
    (
        cd "$E2E_WORK/run" &&
            exec env -u LC_ALL LANG=C SDL_AUDIODRIVER="$2" \
                SDL_DISKAUDIOFILE="$E2E_WORK/audio.raw" LD_PRELOAD="$preload" \
                "$game" >"$E2E_WORK/game.out" 2>"$E2E_WORK/game.err"
    ) &
    GAME_PID=$!
    E2E_PIDS+=("$GAME_PID")
}

e2e_start_xvfb

# One round through every scene, timed by the wall clock.
play_round() {
    hold_key Return 0.3          # title -> tutorial
    sleep 3.5
    hold_key Right 1.5
    hold_key Down 1
    hold_key space 0.2           # -> stage select
    sleep 0.5
    hold_key Right 0.2
    hold_key Down 0.2
    hold_key Return 0.3          # -> stage 5
    sleep 3.5
    hold_key Left 1
    hold_key Up 1
    hold_key k 0.2               # -> title
    sleep 1
}

# ends_cleanly <what>: ESC, then status 0 and no sanitizer report.
ends_cleanly() {
    hold_key Escape 0.2
    check "$1: ESC ends the game" wait_for 60 game_ended
    check "$1: with status 0" at_most "$(game_status)" 0
    if grep -q "Sanitizer" "$E2E_WORK/game.err"; then
        e2e_fail "$1: no sanitizer report at teardown"
        grep -A20 "ERROR: \|SUMMARY" "$E2E_WORK/game.err" | head -60
    else
        e2e_pass "$1: no sanitizer report at teardown"
    fi
}

# ---- the full game for a few minutes ----
run_game "$root/GameResource v1.2" disk
answer_no_to_the_question
rounds=0
deadline=$((SECONDS + seconds))
while [ "$SECONDS" -lt "$deadline" ] && ! game_ended; do
    play_round
    rounds=$((rounds + 1))
done
echo "    $rounds rounds in $seconds s"
check "the game ran the whole time" kill -0 "$GAME_PID"
check "the map trace was printed" map_trace_printed
ends_cleanly "full game"
mv "$E2E_WORK/game.err" "$E2E_WORK/full-game.err"

# ---- no content folder, no audio driver ----
run_game "$E2E_WORK/no-such-folder" no-such-driver
answer_no_to_the_question
play_round
check "without content or sound it still runs" kill -0 "$GAME_PID"
ends_cleanly "no content, no sound"
e2e_finish
