#!/usr/bin/env bash
# The start-up question on a desktop (openbox): a click on the game window
# cannot bury it, and the keys still answer it; the window's class is the
# desktop entry's, so a dock matches the two; and SIGTERM ends the game at
# once: with status 0 while playing, as the signal ends a program while the
# question shows (taking the box with it), and at once while the ERROR box
# shows.
# Usage: startup_question.sh <game program> <source folder>
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$2/GameResource v1.2"
entry="$2/packaging/io.github.keldorain.Keldorain.desktop"

e2e_start_xvfb 1920x1080x24
openbox --sm-disable >"$E2E_WORK/openbox.log" 2>&1 &
E2E_PIDS+=($!)
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    e2e_fail "openbox started"

question_shows() { has_window "確認"; }
question_gone() { ! has_window "確認"; }

# ---- a click on the game window, then the keys of whoever has the focus ----
start_game "$game" "$content"
wait_for 15 question_shows || e2e_fail "the question appeared"
game_window=$(window_id KELDORAIN)
read -r x y w h < <(window_geometry "$game_window")
sleep 0.5
xdotool mousemove $((x + 20)) $((y + h - 20)) click 1
sleep 0.5
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' |
    tail -n1)
box=$(window_id "確認")
check "the question stays in front of the clicked window" \
    test "$((stacking))" -eq "$((box))"
xdotool key Escape
check "Escape still answers it" wait_for 10 question_gone
wait_for 10 shows_something 400 200 100 50 || e2e_fail "the title showed"

# ---- the window's class ----
class=$(xprop -id "$game_window" WM_CLASS | awk -F'"' '{ print $4 }')
wanted=$(awk -F= '$1 == "StartupWMClass" { print $2 }' "$entry")
echo "    WM_CLASS class \"$class\", the entry's StartupWMClass \"$wanted\""
check "the class is the desktop entry's" \
    test -n "$class" -a "$class" = "$wanted" \
    -a "$class.desktop" = "$(basename "$entry")"

# ---- SIGTERM while playing ----
kill -TERM "$GAME_PID"
check "SIGTERM while playing ends the game" wait_for 5 game_ended
check "with status 0" at_most "$(game_status)" 0

# ---- SIGTERM while the question shows ----
start_game "$game" "$content"
wait_for 15 question_shows || e2e_fail "the question appeared again"
sleep 0.3
kill -TERM "$GAME_PID"
check "SIGTERM during the question ends the game" wait_for 5 game_ended
check "as the signal ends a program (128 + 15)" test "$(game_status)" -eq 143
check "and no box is left" wait_for 5 question_gone

# ---- SIGTERM while the ERROR box shows (no content) ----
mkdir -p "$E2E_WORK/empty"
start_game_in "$E2E_WORK/empty" "$game"
wait_for 15 has_window ERROR || e2e_fail "the ERROR box appeared"
kill -TERM "$GAME_PID"
check "SIGTERM during the ERROR box ends the game" wait_for 5 game_ended
check "as the signal ends a program" test "$(game_status)" -eq 143
check "and the box with it" wait_for 5 sh -c '! xwininfo -root -tree |
    grep -qF "\"ERROR\": "'
e2e_finish
