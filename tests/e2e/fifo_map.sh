#!/usr/bin/env bash
# A pipe in the tutorial map's place, with nobody writing to it: the map
# counts as missing, so the tutorial still starts (all walls) and ESC ends
# the game with status 0.
# Usage: fifo_map.sh <game program> <folder holding "GameResource v1.2">
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
shipped="$(realpath "$2")/GameResource v1.2"

content=$E2E_WORK/content
mkdir -p "$content/Map"
ln -s "$shipped/texture" "$shipped/sound" "$content/"
for map in "$shipped"/Map/*; do ln -s "$map" "$content/Map/"; done
tutorial="$content/Map/チュートリアルステージ.txt"
rm "$tutorial"
mkfifo "$tutorial"

e2e_start_xvfb
start_game "$game" "$content"
answer_no_to_the_question
wait_for 10 shows_something 640 300 200 100 || e2e_fail "the title showed up"
hold_key Return 0.3
check "the tutorial starts" wait_for 15 timer_shown
check "with no map read" sh -c "! grep -q '^OK$' '$E2E_WORK/game.out'"
quit_with_escape
e2e_finish
