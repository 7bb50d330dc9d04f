#!/usr/bin/env bash
# Yes to the start-up question: the picture covers a 1280 x 1024 screen at
# its full width, between black bars of 152 rows above and below. On a
# 1920 x 1080 screen it fills the screen scaled by 1.5, and is kept from
# frame to frame with only its changed parts drawn again where that costs
# less: the title shows as drawing every frame straight shows it
# (KELDORAIN_SPRITES=direct), and its banner goes on fading.
# Usage: fullscreen.sh <test game program> <folder holding "GameResource v1.2">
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

e2e_start_xvfb 1920x1080x24
for way in direct kept; do
    export KELDORAIN_SPRITES=$([ "$way" = direct ] && echo direct)
    start_game "$game" "$content"
    answer_yes_to_the_question
    check "$way: the window covers the screen" \
        test "$(window_geometry "$(window_id KELDORAIN)")" = "0 0 1920 1080"
    wait_for 10 shows_something 640 300 200 300 ||
        e2e_fail "$way: the title showed up"
    for i in 1 2 3; do
        sleep 0.3
        shot "$way-$i"
        crop "$E2E_WORK/$way-$i.png" 1920 880 0 0 "$E2E_WORK/$way-$i-top.png"
        # The banner: 490 x 64 at (395, 600) in the picture.
        crop "$E2E_WORK/$way-$i.png" 735 96 592 900 \
            "$E2E_WORK/$way-$i-banner.png"
    done
    hold_key Escape 0.2
    check "$way: ESC ends the game" wait_for 10 game_ended
done
unset KELDORAIN_SPRITES
check "1920 x 1080: the title kept is the title drawn straight" \
    at_most "$(differing_pixels "$E2E_WORK/direct-1-top.png" \
        "$E2E_WORK/kept-1-top.png" 0)" 0
banner_changes() {
    [ "$(differing_pixels "$E2E_WORK/kept-1-banner.png" \
        "$E2E_WORK/kept-2-banner.png" 0)" -gt 0 ] &&
        [ "$(differing_pixels "$E2E_WORK/kept-2-banner.png" \
            "$E2E_WORK/kept-3-banner.png" 0)" -gt 0 ]
}
check "1920 x 1080 kept: the banner goes on fading" banner_changes
e2e_finish
