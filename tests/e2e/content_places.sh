#!/usr/bin/env bash
# The game started from a folder without content finds it beside the
# program (also through a symbolic link to the program) and in an installed
# layout (cmake --install into a scratch prefix, which uninstalling takes
# away again without a trace); with the content nowhere
# it shows the ERROR box, writes one line on standard error and ends with
# status 1.
# Usage: content_places.sh <game program> <build folder>
#        <folder holding "GameResource v1.2"> <configured data folder>
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
build=$2
content="$(realpath "$3")/GameResource v1.2"
installed="$4/GameResource v1.2"

# The configured data folder is the last place looked in: with the game
# installed there, "nowhere" cannot be set up.
if [ -d "$installed" ]; then
    echo "SKIP: $installed exists"
    exit 77
fi

elsewhere=$E2E_WORK/elsewhere
mkdir -p "$elsewhere" "$E2E_WORK/unzipped" "$E2E_WORK/links" "$E2E_WORK/lonely"
e2e_start_xvfb

# plays_from <program> <what>: from the folder without content, the title
# shows from the shipped content; ESC ends with 0.
plays_from() {
    start_game_in "$elsewhere" "$1"
    answer_no_to_the_question
    wait_for 10 shows_something 640 300 200 100
    check "$2: the title shows, texel for texel" \
        at_most "$(title_differences "$content")" 0
    quit_with_escape
}

# ---- beside the program, as unzipped; started through a link ----
cp "$game" "$E2E_WORK/unzipped/keldorain"
ln -s "$content" "$E2E_WORK/unzipped/GameResource v1.2"
ln -s "$E2E_WORK/unzipped/keldorain" "$E2E_WORK/links/keldorain"
plays_from "$E2E_WORK/links/keldorain" "content beside the program"

# ---- installed under a prefix ----
# The build's install manifest, which make uninstall reads, is the
# developer's again afterwards.
manifest=$build/install_manifest.txt
[ ! -f "$manifest" ] || cp "$manifest" "$E2E_WORK/manifest"
cmake --install "$build" --prefix "$E2E_WORK/prefix" >/dev/null
plays_from "$E2E_WORK/prefix/games/keldorain" "an installed layout"
cmake --build "$build" --target uninstall >/dev/null
check "uninstalling leaves no file of the game" \
    test -z "$(find "$E2E_WORK/prefix" ! -type d)"
check "nor a folder of its own" \
    test -z "$(find "$E2E_WORK/prefix" -name keldorain)"
if [ -f "$E2E_WORK/manifest" ]; then cp "$E2E_WORK/manifest" "$manifest"; else rm -f "$manifest"; fi

# ---- nowhere ----
cp "$game" "$E2E_WORK/lonely/keldorain"
start_game_in "$elsewhere" "$E2E_WORK/lonely/keldorain"
check "the ERROR box appears" wait_for 15 has_window ERROR
check "and no game window" sh -c "! xwininfo -root -tree | grep -qF '\"KELDORAIN\": '"
check "nor the question" sh -c "! xwininfo -root -tree | grep -qF '\"確認\": '"
box=$(window_id ERROR)
read -r x y width height < <(window_geometry "$box")
shot error-box
check "the box has its text" at_least "$(region_share 60% \
    "$E2E_WORK/error-box.png" $((width - 20)) $((height / 2 - 10)) \
    $((x + 10)) $((y + 10)))" 10
xdotool key --window "$box" Return
check "answering the box ends the game" wait_for 10 game_ended
check "with status 1" test "$(game_status)" -eq 1
cat "$E2E_WORK/game.err"
check "one line on standard error" \
    at_most "$(wc -l <"$E2E_WORK/game.err")" 1
check "saying the content folder was not found" \
    grep -q "content folder was not found" "$E2E_WORK/game.err"
for place in "$elsewhere/GameResource v1.2" \
    "$E2E_WORK/lonely/GameResource v1.2" \
    "$E2E_WORK/lonely/../share/games/keldorain/GameResource v1.2" "$installed"; do
    check "and naming $place" grep -qF "\"$place\"" "$E2E_WORK/game.err"
done
e2e_finish
