#!/usr/bin/env bash
# The game native on Wayland, in a headless weston inside an Xvfb: the
# start-up question shows (SDL asks zenity for it), the window is framed
# (a libdecor plugin), the title is drawn and ESC, passed on by weston from
# the X keyboard, ends the game with status 0. Without zenity the question
# cannot be shown: the game says so on standard error and plays in a window.
# SIGTERM while zenity asks ends the game and the box at once. The app id
# is the desktop entry's, so a dock matches window and launcher, and the
# window fits the output with the title bar libdecor draws.
# Usage: wayland.sh <game program> <source folder>
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$2/GameResource v1.2"
entry="$2/packaging/io.github.keldorain.Keldorain.desktop"

e2e_start_xvfb 1920x1080x24
export XDG_RUNTIME_DIR=$E2E_WORK/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=keldorain-$$
weston --backend=x11-backend.so --use-pixman --socket="$socket" \
    --width=1280 --height=720 >"$E2E_WORK/weston.log" 2>&1 &
E2E_PIDS+=($!)
wait_for 20 test -S "$XDG_RUNTIME_DIR/$socket" ||
    { e2e_fail "weston started"; e2e_finish; }
wait_for 10 has_window "Weston Compositor - screen0" ||
    e2e_fail "weston's output showed"
output=$(window_id "Weston Compositor - screen0")

# wayland_game [NAME=value...]: the game without X, only Wayland to talk
# to, with these variables besides.
wayland_game() {
    local preload setting
    preload=$(sanitizer_preload "$game")
    {
        echo '#!/bin/bash'
        printf 'exec /usr/bin/env -u DISPLAY WAYLAND_DISPLAY=%q' "$socket"
        printf ' SDL_VIDEODRIVER=wayland'
        for setting in "$@"; do printf ' %q' "$setting"; done
        # Under the sanitizers, memory faults still fail the run, but not
        # leaks: fontconfig (through libdecor's plugin) and SDL's Wayland
        # code keep what they allocate to the end, and zenity, started
        # by the game, inherits the preload too.
        [ -z "$preload" ] || printf ' LD_PRELOAD=%q ASAN_OPTIONS=%q' \
            "$preload" detect_leaks=0
        printf ' %q\n' "$game"
    } >"$E2E_WORK/on-wayland"
    chmod +x "$E2E_WORK/on-wayland"
    start_game "$E2E_WORK/on-wayland" "$content"
}

# Keys reach weston's clients through its X window.
hold_key_on_wayland() {
    xdotool mousemove 640 400 windowfocus "$output"
    hold_key "$1" 0.2
}

# The zenity the game started, if it runs.
box_pid() {
    local stat
    for stat in /proc/[0-9]*/stat; do
        read -r pid name _ parent _ <"$stat" 2>/dev/null || continue
        [ "$name" = "(zenity)" ] && [ "$parent" = "$GAME_PID" ] &&
            { echo "$pid"; return; }
    done
}
asking() { [ -n "$(box_pid)" ]; }
answered() { ! asking; }

# press_until <tries> <key> <condition...>: the key again while the
# condition does not hold; a client weston has only just shown may not
# have its keyboard focus yet.
press_until() {
    local tries=$1 key=$2 i
    shift 2
    for ((i = 0; i < tries; i++)); do
        hold_key_on_wayland "$key"
        wait_for 3 "$@" && return 0
    done
    return 1
}
reported() { grep -q "question could not be shown" "$E2E_WORK/game.err"; }

# The title, texel for texel, somewhere near the output's top left (weston
# places the window and its frame).
title_drawn() {
    shot wayland
    crop "$E2E_WORK/wayland.png" 192 160 576 300 "$E2E_WORK/near.png"
    crop "$content/texture/Title.png" 128 64 576 300 "$E2E_WORK/logo.png"
    [ "$(/usr/bin/compare -metric AE -fuzz 1% -subimage-search \
        "$E2E_WORK/near.png" "$E2E_WORK/logo.png" null: 2>&1 |
        awk '{ print int($1) }')" -eq 0 ]
}

# ---- with zenity ----
wayland_game
check "the question shows" wait_for 20 asking
check "Escape answers it" press_until 5 Escape answered
check "the title is drawn" wait_for 20 title_drawn
check "the window is framed" \
    sh -c "! grep -q 'No plugins found' '$E2E_WORK/game.err'"
check "ESC ends the game" press_until 5 Escape game_ended
check "with status 0" at_most "$(game_status)" 0

# ---- the app id and the window's fit; SIGTERM while zenity asks ends the game and the box ----
# The client's side of the protocol on standard error names the app id.
wayland_game WAYLAND_DEBUG=client
wait_for 20 asking || e2e_fail "the question showed again"
app_id=$(grep -o 'set_app_id("[^"]*")' "$E2E_WORK/game.err" | head -n1)
echo "    $app_id"
check "the app id is the desktop entry's" \
    test "$app_id" = "set_app_id(\"$(basename "$entry" .desktop)\")"
# The window and libdecor's title bar above it fit the 1280 x 720 output,
# at the picture's shape.
geometry=$(grep -o 'set_window_geometry([^)]*)' "$E2E_WORK/game.err" | tail -n1)
echo "    $geometry"
read -r _ top width height < <(echo "$geometry" | tr -d '()a-z_' | tr ',' ' ')
check "the window with its title bar fits the output" \
    test -n "$height" -a "${height:-0}" -le 720 -a "${width:-0}" -le 1280
check "and its client area is 16:9" \
    test "$((${width:-0} * 9))" -eq "$(((${height:-0} + ${top:-0}) * 16))"
box=$(box_pid)
kill -TERM "$GAME_PID"
check "SIGTERM during the question ends the game" wait_for 5 game_ended
check "as the signal ends a program" test "$(game_status)" -eq 143
check "and the box with it" wait_for 5 sh -c "! kill -0 ${box:-0} 2>/dev/null"

# ---- without zenity ----
mkdir "$E2E_WORK/no-tools"
wayland_game PATH="$E2E_WORK/no-tools"
check "a question that cannot be shown is reported" wait_for 20 reported
check "and the game plays in its window" wait_for 20 title_drawn
check "ESC ends the game" press_until 5 Escape game_ended
check "with status 0" at_most "$(game_status)" 0
e2e_finish
