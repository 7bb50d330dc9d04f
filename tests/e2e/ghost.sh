#!/usr/bin/env bash
# The ghost in the real game: the tutorial cleared, then started again with
# the player standing still: the ghost walks ahead of it down the first
# corridor; the game started again shows it too.
# Usage: ghost.sh <game program> <folder holding "GameResource v1.2">
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$2/GameResource v1.2"
folder="$XDG_DATA_HOME/keldorain"

shows_result() { shows_picture "$content/texture/result.png"; }

# The first corridor ahead of the player (right of it) and the field behind
# it, both clear of the timer and the key hints.
ahead() { game_crop "$1" 560 64 680 328 "$1-ahead"; }
behind() { game_crop "$1" 560 64 40 328 "$1-behind"; }
# A shot ("now") whose stretch ahead differs from the bare field's:
# something walks there.
ghost_ahead() {
    shot now
    ahead now
    [ "$(differing_pixels "$E2E_WORK/bare-ahead.png" "$E2E_WORK/now-ahead.png" 3%)" -ge 200 ]
}
# For a second, nothing walks ahead.
stays_bare() { ! wait_for 1 ghost_ahead; }
# A shot whose field behind is the bare one's: the fade-in is over.
faded_in() {
    shot now
    behind now
    [ "$(differing_pixels "$E2E_WORK/bare-behind.png" "$E2E_WORK/now-behind.png" 3%)" -eq 0 ]
}
# Into the tutorial from the title; back when its fade-in is over.
into_the_tutorial() {
    hold_key Return 0.3
    wait_for 20 timer_shown || e2e_fail "the tutorial began"
}

e2e_start_xvfb
start_game "$game" "$content"
answer_no_to_the_question
wait_for 10 shows_something 640 300 200 100 || e2e_fail "the title showed up"

# The first run stands a while past its fade-in, and the bare field is shot
# then; nothing walks ahead of it; then to the goal.
into_the_tutorial
sleep 2
shot bare
ahead bare
behind bare
check "no ghost before the first clear" stays_bare
walk_the_tutorial
check "the result screen came" wait_for 20 shows_result
check "the path is kept beside the records" test -s "$folder/ghost-0"
check "the records file is as ever" grep -qE '^stage 0 [0-9]+ [0-9]+$' "$folder/records"

# Again, standing still: the ghost stands under the player as the first
# run did, then walks on ahead.
hold_key Return 0.3
wait_for 20 shows_picture "$content/texture/stageSelect.png" || e2e_fail "the stage select came"
hold_key k 0.3
wait_for 10 shows_something 640 300 200 100 || e2e_fail "back on the title"
into_the_tutorial
check "the second run faded in" wait_for 10 faded_in
check "the ghost walks ahead of a player standing still" wait_for 10 ghost_ahead
shot second
quit_with_escape

# Started again, the kept path is the ghost again.
start_game "$game" "$content"
answer_no_to_the_question
wait_for 10 shows_something 640 300 200 100 || e2e_fail "the title showed up again"
into_the_tutorial
check "the third run faded in" wait_for 10 faded_in
check "started again, the ghost walks ahead" wait_for 10 ghost_ahead
quit_with_escape
check "nothing went wrong on standard error" no_errors_reported

e2e_finish
