#!/usr/bin/env bash
# Yes to the start-up question: the picture covers a 1280 x 1024 screen at
# its full width, between black bars of 152 rows above and below.
# Usage: fullscreen.sh <game program> <folder holding "GameResource v1.2">
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$2/GameResource v1.2"

e2e_start_xvfb 1280x1024x24
start_game "$game" "$content"
answer_yes_to_the_question
check "the window covers the screen" \
    test "$(window_origin "$(window_id KELDORAIN)")" = "0 0"
wait_for 10 shows_something 640 300 200 300 || e2e_fail "the title showed up"
shot full
full=$E2E_WORK/full.png
check "black bar above" at_most "$(region_share 6% "$full" 1280 150 0 0)" 0
check "black bar below" \
    at_most "$(region_share 6% "$full" 1280 150 0 874)" 0
crop "$full" 1280 590 0 152 "$E2E_WORK/full-top.png"
crop "$content/texture/Title.png" 1280 590 0 0 "$E2E_WORK/expected-top.png"
check "the title between them, unscaled at this width" \
    at_most "$(differing_pixels "$E2E_WORK/expected-top.png" \
        "$E2E_WORK/full-top.png" 1%)" 0
hold_key Escape 0.2
check "ESC ends the game" wait_for 10 game_ended
check "with status 0" at_most "$(game_status)" 0
e2e_finish
