#!/usr/bin/env bash
# The SDL backend places sprites exactly: a 64 x 64 atlas cell at a whole
# pixel, a quarter turn, half alpha, a tint, a colour key and a source
# rectangle far beyond its image, each checked against the atlas itself.
# Usage: pixel_exact.sh <probe program> [exact|close]
# "close" allows the few off-by-one texels of SDL's software renderer in the
# turned cell, which it draws as geometry.
source "$(dirname "$0")/e2e_lib.sh"
probe=$(realpath "$1")
mode=${2:-exact}

e2e_start_xvfb
preload=$(sanitizer_preload "$probe")
env ${preload:+LD_PRELOAD="$preload" LSAN_OPTIONS="$E2E_LSAN_OPTIONS"} \
    "$probe" "$E2E_WORK" 60 >"$E2E_WORK/probe.out" 2>"$E2E_WORK/probe.err" &
probe_pid=$!
E2E_PIDS+=("$probe_pid")
wait_for 20 grep -q ready "$E2E_WORK/probe.out" || {
    e2e_fail "the probe showed its picture"
    cat "$E2E_WORK/probe.err"
    e2e_finish
}
read -r ox oy < <(window_origin "$(window_id "pixel probe")")
shot probe
pic=$E2E_WORK/probe.png
at() { crop "$pic" "$1" "$2" $((ox + $3)) $((oy + $4)) "$E2E_WORK/$5.png"; }

atlas=$E2E_WORK/atlas.png
cell=$E2E_WORK/cell.png
/usr/bin/convert "$atlas" -crop 64x64+0+0 +repage "$cell"
/usr/bin/convert "$cell" -rotate 90 "$E2E_WORK/cell-turned.png"
/usr/bin/convert "$cell" -fx 'u*128/255+127/255' "$E2E_WORK/cell-half.png"
/usr/bin/convert "$cell" -channel R,B -fx 'u*128/255' "$E2E_WORK/cell-tint.png"

at 64 64 100 100 moved
check "a cell at a whole pixel lands texel for texel" \
    at_most "$(differing_pixels "$cell" "$E2E_WORK/moved.png" 0)" 0
at 80 80 92 92 around
check "nothing of the red neighbour cell bleeds in" \
    at_most "$(/usr/bin/convert "$E2E_WORK/around.png" \
        -fx 'r>0.5 && g<0.2 && b<0.2' -format '%[fx:int(6400*mean)]' info:)" 0

at 64 64 300 100 turned
if [ "$mode" = close ]; then
    # Texels may slip by one, which moves a few block means; a mirrored or
    # misplaced cell changes nearly all 64 of them.
    for picture in cell-turned turned; do
        /usr/bin/convert "$E2E_WORK/$picture.png" -scale 8x8 \
            "$E2E_WORK/$picture-blocks.png"
    done
    check "a quarter turn about the middle lands where it should" \
        at_most "$(differing_pixels "$E2E_WORK/cell-turned-blocks.png" \
            "$E2E_WORK/turned-blocks.png" 10%)" 4
else
    check "a quarter turn about the middle lands texel for texel" \
        at_most "$(differing_pixels "$E2E_WORK/cell-turned.png" \
            "$E2E_WORK/turned.png" 0)" 0
fi

at 64 64 500 100 half
check "half alpha blends over white" \
    at_most "$(differing_pixels "$E2E_WORK/cell-half.png" \
        "$E2E_WORK/half.png" 1.5%)" 0

at 64 64 900 100 tint
check "the colour multiplies the texels" \
    at_most "$(differing_pixels "$E2E_WORK/cell-tint.png" \
        "$E2E_WORK/tint.png" 1.5%)" 0

check "a keyed cell draws nothing" \
    at_most "$(region_share 6% "$pic" 64 64 $((ox + 700)) $((oy + 100)))" 0

at 64 64 100 300 beyond
check "a source beyond the image shows the image at its place" \
    at_most "$(differing_pixels "$cell" "$E2E_WORK/beyond.png" 0)" 0
check "and transparency everywhere else" \
    at_most "$(region_share 6% "$pic" 1000 400 $((ox + 100)) \
        $((oy + 364)))" 0

# SDL turns the signal into a quit: the probe releases everything and ends.
kill -TERM "$probe_pid"
status=0
wait "$probe_pid" || status=$?
check "the probe's teardown ends with status 0" at_most "$status" 0
check "and no sanitizer report" no_sanitizer_report "$E2E_WORK/probe.err"

e2e_finish
