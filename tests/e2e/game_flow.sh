#!/usr/bin/env bash
# The whole game in a real window: the start-up question answered No, the
# title with its banner, RETURN into the tutorial with the timer, walking
# moves the field, the map trace, the sound, and ESC ending with status 0.
# Usage: game_flow.sh <game program> <folder holding "GameResource v1.2">
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$2/GameResource v1.2"

e2e_start_xvfb
start_game "$game" "$content"
answer_no_to_the_question
check "No gives a 1280 x 720 window with its corner at (50, 50)" \
    window_is_placed_at_50_50

# ---- title ----
wait_for 10 shows_something 640 300 200 100 || e2e_fail "the title showed up"
check "the title picture fills the window, texel for texel" \
    at_most "$(title_differences "$content")" 0
game_crop title 490 64 395 600 title-banner
crop "$content/texture/Title.png" 490 64 395 600 \
    "$E2E_WORK/expected-bare-banner.png"
check "the banner lies over the title at (395, 600)" \
    at_least "$(differing_pixels "$E2E_WORK/expected-bare-banner.png" \
        "$E2E_WORK/title-banner.png" 3%)" 3000

# ---- tutorial ----
hold_key Return 0.3
wait_for 15 timer_shown
check "the timer's digits show at the top left" \
    at_least "$(game_share 80% tutorial 512 64 64 10)" 50
check "and nowhere else along the top" \
    at_most "$(game_share 80% tutorial 640 64 640 10)" 5
check "the title is gone" \
    at_least "$(differing_pixels "$E2E_WORK/title.png" \
        "$E2E_WORK/tutorial.png" 3%)" 200000

# ---- walking ----
check "holding an arrow moves the field" \
    at_least "$(field_moved_walking tutorial)" 50000

# ---- the end ----
hold_key Escape 0.2
check "ESC ends the game" wait_for 10 game_ended
check "with status 0" at_most "$(game_status)" 0
check "the map trace is on standard output" map_trace_printed
check "the sound reached the audio device" audio_captured
check "nothing went wrong on standard error" no_errors_reported

e2e_finish
