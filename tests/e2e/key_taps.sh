#!/usr/bin/env bash
# Keys tapped the way on-screen keyboards, remote desktops and macro tools
# send them, down and up at once (xdotool key): RETURN on the title starts
# the tutorial and K leads back, SPACE leaves it for the stage select, and
# every tap of an arrow there moves the cursor by one, also in a burst.
# Usage: key_taps.sh <game program> <folder holding "GameResource v1.2">
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$2/GameResource v1.2"

# The numbers 1 to 6 on the stage select: top-left corners of 90 x 100.
NUMBER_X=(300 615 920 280 600 920)
NUMBER_Y=(50 50 50 410 410 410)

# The selected number is the one that fades: the numbers whose pixels change
# between two shots a moment apart.
fading_numbers() {
    local i fading=
    shot numbers-a
    sleep 0.3
    shot numbers-b
    for i in 0 1 2 3 4 5; do
        game_crop numbers-a 90 100 "${NUMBER_X[i]}" "${NUMBER_Y[i]}" number-a
        game_crop numbers-b 90 100 "${NUMBER_X[i]}" "${NUMBER_Y[i]}" number-b
        if [ "$(differing_pixels "$E2E_WORK/number-a.png" \
            "$E2E_WORK/number-b.png" 3%)" -gt 20 ]; then
            fading="$fading$((i + 1))"
        fi
    done
    echo "$fading"
}

# One look is two shots and twelve crops, seconds on a busy machine: it is
# given 15 s.
selected_is() {
    local seen
    seen=$(fading_numbers)
    echo "    selected: ${seen:-none}, expected $1"
    [ "$seen" = "$1" ]
}

e2e_start_xvfb
start_game "$game" "$content"
answer_no_to_the_question
wait_for 10 shows_something 640 300 200 100 || e2e_fail "the title showed up"
sleep 0.5

# A slow poll catches a tap now and then by chance: three rounds.
started=0
for round in 1 2 3; do
    if ! wait_for 10 shows_picture "$content/texture/Title.png"; then
        e2e_fail "a tapped K goes back to the title"
        break
    fi
    xdotool key Return
    if wait_for 15 timer_shown; then started=$((started + 1)); fi
    sleep 1.5  # the fade-in, during which RETURN and SPACE count for nothing
    [ "$round" -lt 3 ] && xdotool key k
done
check "a tapped RETURN on the title starts the tutorial" at_least "$started" 3
xdotool key space
check "a tapped SPACE leaves the tutorial for the stage select" \
    wait_for 10 shows_picture "$content/texture/stageSelect.png"
check "the cursor starts on 1" wait_for 15 selected_is 1

# Five steps right to the end, three back: every tap a move.
moved=0
expected=1
for key in Right Right Right Right Right Left Left Left; do
    xdotool key "$key"
    if [ "$key" = Right ]; then expected=$((expected + 1)); else expected=$((expected - 1)); fi
    if wait_for 15 selected_is "$expected"; then moved=$((moved + 1)); fi
done
check "every tapped arrow moved the cursor" at_least "$moved" 8

# A burst of five taps 10 ms apart, as macros and remote desktops send them:
# each a move, from 1 to 6.
xdotool key --delay 150 Left Left Left Left Left
check "the cursor is back on 1" wait_for 15 selected_is 1
xdotool key --delay 10 Right Right Right Right Right
check "five taps 10 ms apart move five" wait_for 15 selected_is 6

quit_with_escape
e2e_finish
