#!/usr/bin/env bash
# Without any display the game says so in one line and ends non-zero.
# Usage: no_display.sh <game program>
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")

status=0
(cd "$E2E_WORK" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy \
    timeout 20 "$game" >"$E2E_WORK/game.out" 2>"$E2E_WORK/game.err") ||
    status=$?
check "the game ends non-zero" at_least "$status" 1
check "not by a crash or the time limit" at_most "$status" 100
check "with exactly one line on standard error" \
    at_most "$(wc -l <"$E2E_WORK/game.err")" 1
check "that names the display" grep -q "display" "$E2E_WORK/game.err"
cat "$E2E_WORK/game.err"
e2e_finish
