#!/usr/bin/env bash
# Standard output as launchers leave it: a pipe that stays open gets the map
# trace whole; closed, or a pipe whose reader goes after 10 bytes, and the
# game plays on through two map loads and ends with status 0 on ESC.
# Usage: standard_streams.sh <game program> <folder holding "GameResource v1.2">
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$(realpath "$2")/GameResource v1.2"

mkdir -p "$E2E_WORK/run"
ln -s "$content" "$E2E_WORK/run/GameResource v1.2"
e2e_start_xvfb

# run_with <what> <shell redirection of the game's standard output>: the
# game's own status is kept in $E2E_WORK/status.
run_with() {
    rm -f "$E2E_WORK/status"
    (
        cd "$E2E_WORK/run" &&
            env -u LC_ALL LANG=C SDL_AUDIODRIVER=dummy \
                bash -c "\"\$0\" 2>\"$E2E_WORK/game.err\" $2" "$game"
        echo $? >"$E2E_WORK/status"
    ) &
    GAME_PID=$!
    E2E_PIDS+=("$GAME_PID")
    answer_no_to_the_question
    wait_for 10 shows_something 640 300 200 100 || e2e_fail "$1: the title showed up"
    # Two map loads: the tutorial, then stage 1 through the stage select.
    hold_key Return 0.3
    check "$1: the tutorial starts" wait_for 15 timer_shown
    hold_key space 0.3
    check "$1: SPACE leads to the stage select" wait_for 10 timer_gone
    sleep 1
    hold_key Return 0.3
    check "$1: stage 1 starts" wait_for 15 timer_shown
    hold_key Escape 0.2
    check "$1: ESC ends the game" wait_for 10 game_ended
    wait "$GAME_PID"
    check "$1: with status 0" at_most "$(cat "$E2E_WORK/status")" 0
}

timer_gone() { ! timer_shown; }

# The trace of one map: "OK", then 64 rows of 64 cell digits.
whole_traces() {
    awk '$0 == "OK" { rows = 0; inside = 1; next }
        inside && /^[0-9]+$/ && length($0) == 64 { if (++rows == 64) { n++; inside = 0 } }
        END { print n + 0 }' "$1"
}

run_with "standard output a pipe" "| cat >\"$E2E_WORK/trace\""
check "the pipe got both map traces whole" \
    at_least "$(whole_traces "$E2E_WORK/trace")" 2
run_with "standard output closed" ">&-"
run_with "a reader that goes after 10 bytes" "| head -c 10 >/dev/null"
e2e_finish
