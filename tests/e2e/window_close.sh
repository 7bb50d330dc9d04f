#!/usr/bin/env bash
# Closing the game window ends the program, with status 0.
# Usage: window_close.sh <game program> <folder holding "GameResource v1.2">
#        <close program>
# The close program asks the window to close as a window manager's close
# button does (xdotool's windowclose destroys the window instead).
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$2/GameResource v1.2"
closer=$(realpath "$3")

e2e_start_xvfb
start_game "$game" "$content"
answer_no_to_the_question
wait_for 10 picture_lit 640 300 200 100 || e2e_fail "the title showed up"
"$closer" "$(window_id KELDORAIN)"
check "closing the window ends the game" wait_for 10 game_ended
check "with status 0" at_most "$(game_status)" 0
check "nothing went wrong on standard error" no_errors_reported
e2e_finish
