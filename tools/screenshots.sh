#!/usr/bin/env bash
# Plays the real game in a virtual X display and keeps a picture of every
# scene: title, tutorial, result, stage select and a stage.
# Usage: tools/screenshots.sh [output folder]   (after `make build`)
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$top/build/screenshots}")
mkdir -p "$out"
. "$top/tests/e2e/e2e_lib.sh"

e2e_start_xvfb 1280x720x24
start_game "$top/build/keldorain" "$top/GameResource v1.2"
answer_no_to_the_question
sleep 1.5
shot title

# The tutorial's corridor: every leg ends against a wall, so holding a key a
# little too long only presses the player against it.
hold_key Return 0.2
sleep 3
shot tutorial
for leg in "Right 3.5" "Down 2.8" "Left 3" "Down 2" "Right 4.3" "Up 1.5"; do
    hold_key ${leg}
done
sleep 3.5
shot result

hold_key Return 0.2
sleep 3
hold_key Right 0.2
sleep 0.3
hold_key Right 0.2
sleep 1
shot select

hold_key Return 0.2
sleep 3
hold_key Right 1.2
hold_key Down 0.8
sleep 0.5
shot stage

hold_key Escape 0.2
wait_for 10 game_ended
for scene in title tutorial result select stage; do
    crop "$E2E_WORK/$scene.png" 1280 720 "$GAME_ORIGIN_X" "$GAME_ORIGIN_Y" \
        "$out/$scene.png"
done
echo "pictures in $out"
