#!/usr/bin/env bash
# RETURN held a second to answer the start-up question (Yes): the key that
# answered counts only once let go, so the title shows and stays, with no
# tutorial started under it; a fresh RETURN then starts the tutorial.
# Usage: held_answer.sh <game program> <folder holding "GameResource v1.2">
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$2/GameResource v1.2"

# Full screen on a screen of the picture's own size: game coordinates are
# the screen's.
e2e_start_xvfb 1280x720x24
start_game "$game" "$content"
wait_for 15 has_window "確認" || { e2e_fail "the question appeared"; e2e_finish; }
sleep 0.3
box=$(window_id "確認")
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool keydown Return
sleep 1
xdotool keyup Return
wait_for 10 sh -c "! xwininfo -root -tree | grep -qF '\"確認\": '" ||
    e2e_fail "RETURN held answered the question"
check "the title shows" wait_for 15 shows_picture "$content/texture/Title.png"
sleep 2
check "and stays" shows_picture "$content/texture/Title.png"
xdotool key Return
check "a fresh RETURN starts the tutorial" wait_for 15 timer_shown
quit_with_escape
e2e_finish
