#!/usr/bin/env bash
# On the screens players have, under a window manager and without one, the
# windowed game's client area lies wholly on the usable area at 16:9 with
# the whole picture in it, and it stays where it was while the question
# showed: answering moves nothing.
# Usage: small_screen.sh <game program> <folder holding "GameResource v1.2">
source "$(dirname "$0")/e2e_lib.sh"
game=$(realpath "$1")
content="$2/GameResource v1.2"

# The usable area: the window manager's work area, or the whole screen.
usable_area() {
    local area
    area=$(xprop -root _NET_WORKAREA 2>/dev/null | grep -o '[0-9, ]*$' |
        tr -d ',' | awk '{ print $1, $2, $3, $4 }')
    echo "${area:-0 0 $1 $2}"
}

run_on() {
    local size=$1 manager=$2 width height
    width=${size%x*}
    height=${size#*x}
    echo "== $size, window manager: $manager"
    e2e_start_xvfb "${size}x24"
    if [ "$manager" = openbox ]; then
        openbox --sm-disable >"$E2E_WORK/openbox.log" 2>&1 &
        E2E_PIDS+=($!)
        wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK |
            grep -q "window id"' || e2e_fail "openbox started"
    fi
    start_game "$game" "$content"
    wait_for 15 has_window "確認" || e2e_fail "the question appeared"
    local asked
    asked=$(window_geometry "$(window_id KELDORAIN)")
    answer_no_to_the_question
    wait_for 10 shows_something 400 200 100 50 || e2e_fail "the title showed"
    local x y w h ux uy uw uh
    read -r x y w h < <(window_geometry "$(window_id KELDORAIN)")
    read -r ux uy uw uh < <(usable_area "$width" "$height")
    echo "    client at ($x, $y), $w x $h; usable ($ux, $uy), $uw x $uh"
    check "$size $manager: the client lies on the usable area" \
        test "$x" -ge "$ux" -a "$y" -ge "$uy" \
        -a $((x + w)) -le $((ux + uw)) -a $((y + h)) -le $((uy + uh))
    check "$size $manager: at 16:9" test $((w * 9)) -eq $((h * 16))
    check "$size $manager: as large as 1280 x 720 where the area allows" \
        test "$w" -eq 1280 -o $((w + 32)) -gt "$uw" -o $((h + 32)) -gt "$uh"
    check "$size $manager: where it was during the question" \
        test "$asked" = "$x $y $w $h"
    # The title scaled to the window, once faded in: its name lies across
    # the middle band.
    fills() {
        shot "$size-$manager"
        at_least "$(region_share 6% "$E2E_WORK/$size-$manager.png" \
            $((w - 40)) $((h * 5 / 9)) $((x + 20)) $((y + h / 18)))" 500
    }
    check "$size $manager: the picture fills the window" wait_for 10 fills
    quit_with_escape
    # This run's processes, last first.
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        e2e_stop "${E2E_PIDS[i]}"
    done
    E2E_PIDS=()
}

for manager in none openbox; do
    for size in 800x600 1024x768 1280x720 1280x800 1366x768 1440x900 \
        1536x864; do
        run_on "$size" "$manager"
    done
done
e2e_finish
