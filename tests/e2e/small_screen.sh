#!/usr/bin/env bash
# On an 800 x 600 screen the window opens at the largest 16:9 size that
# fits, 800 x 450, wholly on the screen, with the whole picture in it.
# Usage: small_screen.sh <game program> <folder holding "GameResource v1.2">
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$2/GameResource v1.2"

e2e_start_xvfb 800x600x24
start_game "$game" "$content"
answer_no_to_the_question
wait_for 10 shows_something 400 200 100 50 || e2e_fail "the title showed up"
read -r x y width height < <(window_geometry "$(window_id KELDORAIN)")
echo "    window at ($x, $y), $width x $height"
check "the window is 800 x 450" test "$width x $height" = "800 x 450"
check "and lies on the screen" test "$x" -ge 0 -a "$y" -ge 0 \
    -a $((x + width)) -le 800 -a $((y + height)) -le 600
# The title scaled to the window: its name lies across the middle band.
shot small
check "the picture fills the window" \
    at_least "$(region_share 6% "$E2E_WORK/small.png" 760 400 $((x + 20)) \
        $((y + 25)))" 500
quit_with_escape
e2e_finish
