#!/usr/bin/env bash
# The picture kept between frames, kept wherever it can be
# (KELDORAIN_SPRITES=kept), holds only what the last frame drew: full
# screen at 1920 x 1080, RETURN on the title brings the tutorial, not the
# title with the tutorial's changes over it (the fade between them is drawn
# straight, after which the kept picture is out of date); and a window
# resized from 1920 x 1080 to 2560 x 1440 shows the title as drawing every
# frame straight shows it at that size (the kept picture is made anew for
# the new output).
# Usage: kept_picture.sh <test game program> <folder holding "GameResource v1.2">
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$2/GameResource v1.2"
export KELDORAIN_SPRITES=kept

e2e_start_xvfb 1920x1080x24
start_game "$game" "$content"
answer_yes_to_the_question
wait_for 10 shows_something 640 300 200 300 || e2e_fail "the title showed up"
sleep 0.5
shot title
hold_key Return 0.3
# The timer's digits at the top left, scaled by 1.5, once the tutorial is
# on; a second later its fade-in is over, and the tutorial's field and
# timer differ from the title in well over a million of the screen's two
# million pixels.
timer_up() {
    shot tutorial
    [ "$(region_share 80% "$E2E_WORK/tutorial.png" 768 96 96 15)" -ge 50 ]
}
wait_for 15 timer_up || e2e_fail "the tutorial's timer showed up"
sleep 1
shot tutorial
check "after the scene change the tutorial shows, not the title kept" \
    at_least "$(differing_pixels "$E2E_WORK/title.png" \
        "$E2E_WORK/tutorial.png" 3%)" 1000000
hold_key Escape 0.2
check "ESC ends the game" wait_for 10 game_ended

window_is() { test "$(window_geometry "$(window_id KELDORAIN)")" = "$1"; }

# title_at <way> <width> <height>: a shot of the windowed title at that
# size, in <way>-<width>.png, the banner's rows left out (it fades).
title_at() {
    local id
    id=$(window_id KELDORAIN)
    xdotool windowmove "$id" 0 0 windowsize "$id" "$2" "$3"
    wait_for 10 window_is "0 0 $2 $3" ||
        e2e_fail "$1: the window took $2 x $3"
    sleep 0.5  # a few frames at the new size
    shot "$1-$2-whole"
    crop "$E2E_WORK/$1-$2-whole.png" "$2" $(($3 * 590 / 720)) 0 0 \
        "$E2E_WORK/$1-$2.png"
}

e2e_start_xvfb 2560x1440x24
for way in kept direct; do
    export KELDORAIN_SPRITES=$way
    start_game "$game" "$content"
    answer_no_to_the_question
    wait_for 10 shows_something 640 300 200 300 ||
        e2e_fail "$way: the title showed up"
    title_at "$way" 1920 1080
    title_at "$way" 2560 1440
    hold_key Escape 0.2
    check "$way: ESC ends the game" wait_for 10 game_ended
done
for width in 1920 2560; do
    check "window $width wide: the title kept is the title drawn straight" \
        at_most "$(differing_pixels "$E2E_WORK/direct-$width.png" \
            "$E2E_WORK/kept-$width.png" 0)" 0
done
e2e_finish
