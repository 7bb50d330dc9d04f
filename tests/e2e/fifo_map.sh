#!/usr/bin/env bash
# A pipe in the tutorial map's place, the map's own bytes waiting in it and
# its write end held open: the map counts as missing, so the tutorial still
# starts (all walls), ESC ends the game with status 0, and the trace the
# game leaves once it has quit holds no map.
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
# Read and write ends at once, so opening does not wait for a reader.
exec 4<>"$tutorial"
cat "$shipped/Map/チュートリアルステージ.txt" >&4

e2e_start_xvfb
start_game "$game" "$content"
answer_no_to_the_question
wait_for 10 shows_something 640 300 200 100 || e2e_fail "the title showed up"
hold_key Return 0.3
check "the tutorial starts" wait_for 15 timer_shown
quit_with_escape
check "with no map read" sh -c "! grep -q '^OK$' '$E2E_WORK/game.out'"
exec 4>&-
e2e_finish
