#!/usr/bin/env bash
# What launchers and scripts rely on: --window and --fullscreen start the
# game without the question; --version and --help fail when their text
# cannot be written; with neither HOME nor XDG_DATA_HOME the best times go
# under the home the password database names; an unknown option is refused.
# Usage: command_line.sh <game program> <folder holding "GameResource v1.2">
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$2/GameResource v1.2"

# ---- answers that cannot be written ----
for option in --version --help; do
    status=0
    "$game" "$option" >/dev/full 2>"$E2E_WORK/full.err" || status=$?
    check "$option into a full device ends non-zero" test "$status" -ne 0
    check "$option says so" grep -q "^keldorain: " "$E2E_WORK/full.err"
done

# ---- the home from the password database ----
home=$(getent passwd "$(id -u)" | cut -d: -f6)
kept=$(env -u HOME -u XDG_DATA_HOME "$game" --help | sed -n 's/^Best times are kept in: //p')
echo "    saw \"$kept\""
check "without HOME the records are kept under the user's home" \
    test "$kept" = "$home/.local/share/keldorain/records"

# ---- an unknown option ----
status=0
"$game" --fulscreen >/dev/null 2>"$E2E_WORK/unknown.err" || status=$?
check "an unknown option ends with status 2" test "$status" -eq 2
check "and says what is accepted" grep -q -- "--fullscreen | --window" \
    "$E2E_WORK/unknown.err"

# ---- the question answered in advance ----
no_question_yet() { ! has_window "確認"; }
e2e_start_xvfb 1920x1080x24
for option in --window --fullscreen; do
    start_game "$game" "$content" "$option"
    check "$option: the game window appears" wait_for 15 has_window KELDORAIN
    geometry=$(window_geometry "$(window_id KELDORAIN)")
    echo "    saw $geometry"
    if [ "$option" = --window ]; then
        check "$option: a window of 1280 x 720 at 50, 50" \
            test "$geometry" = "50 50 1280 720"
        read -r GAME_ORIGIN_X GAME_ORIGIN_Y < <(window_origin "$(window_id KELDORAIN)")
        check "$option: the title shows" \
            wait_for 15 shows_picture "$content/texture/Title.png"
    else
        check "$option: the window covers the screen" \
            test "$geometry" = "0 0 1920 1080"
        GAME_ORIGIN_X=0
        GAME_ORIGIN_Y=0
        check "$option: the title shows" wait_for 15 shows_something 640 300 200 100
    fi
    check "$option: no question was asked" no_question_yet
    quit_with_escape
done
e2e_finish
