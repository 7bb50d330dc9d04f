#!/usr/bin/env bash
# A resized window letterboxes the picture; closing the window ends the
# program, with status 0.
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
wait_for 10 shows_something 640 300 200 100 || e2e_fail "the title showed up"

# A taller window: the 1280 x 720 picture scales to 1000 x 562, centred
# between two black bars of 169 rows. The new size reaches the picture a few
# frames later, so the checks wait for the letterbox.
bar_above() {
    region_share 6% "$E2E_WORK/resized.png" 1000 165 "$GAME_ORIGIN_X" \
        "$GAME_ORIGIN_Y"
}
bar_below() {
    region_share 6% "$E2E_WORK/resized.png" 1000 165 "$GAME_ORIGIN_X" \
        $((GAME_ORIGIN_Y + 735))
}
picture_between() {
    region_share 6% "$E2E_WORK/resized.png" 1000 550 "$GAME_ORIGIN_X" \
        $((GAME_ORIGIN_Y + 175))
}
letterboxed() {
    shot resized
    [ "$(bar_above)" -eq 0 ] && [ "$(bar_below)" -eq 0 ] &&
        [ "$(picture_between)" -ge 800 ]
}
xdotool windowsize "$(window_id KELDORAIN)" 1000 900
wait_for 10 letterboxed
check "a resized window letterboxes the picture: bar above" \
    at_most "$(bar_above)" 0
check "bar below" at_most "$(bar_below)" 0
check "the picture between them" at_least "$(picture_between)" 800

"$closer" "$(window_id KELDORAIN)"
check "closing the window ends the game" wait_for 10 game_ended
check "with status 0" at_most "$(game_status)" 0
check "nothing went wrong on standard error" no_errors_reported
e2e_finish
