#!/usr/bin/env bash
# Without any display the game says so in one line and ends non-zero; with
# the content missing as well, it is still the display the one line is
# about: nothing else can be shown or told without one.
# Usage: no_display.sh <game program> <folder holding "GameResource v1.2">
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$(realpath "$2")/GameResource v1.2"

# run_without_display <working directory>: the status, output in $E2E_WORK.
run_without_display() {
    local status=0
    (cd "$1" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy \
        timeout 20 "$game" >"$E2E_WORK/game.out" 2>"$E2E_WORK/game.err") ||
        status=$?
    echo "$status"
}

mkdir -p "$E2E_WORK/run" "$E2E_WORK/empty"
ln -s "$content" "$E2E_WORK/run/GameResource v1.2"
status=$(run_without_display "$E2E_WORK/run")
check "the game ends non-zero" at_least "$status" 1
check "not by a crash or the time limit" at_most "$status" 100
check "with exactly one line on standard error" \
    at_most "$(wc -l <"$E2E_WORK/game.err")" 1
check "that names the display" grep -q "display" "$E2E_WORK/game.err"
cat "$E2E_WORK/game.err"

status=$(run_without_display "$E2E_WORK/empty")
check "without the content as well, status 2" test "$status" -eq 2
check "and one line" at_most "$(wc -l <"$E2E_WORK/game.err")" 1
check "that names the display" grep -q "display" "$E2E_WORK/game.err"
e2e_finish
