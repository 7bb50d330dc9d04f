#!/usr/bin/env bash
# The SDL backend's cheap ways to draw (nearest sampling where each texel
# covers one pixel, no blending for opaque texels, quads cut to what shows)
# give the very pixels of drawing every sprite whole, filtered and blended
# (KELDORAIN_SPRITES=plain): the back buffer of a fixed frame of each scene,
# taken both ways, compared exactly.
# Usage: same_pixels.sh <scene picture program> <repository root>
source "$(dirname "$0")/e2e_lib.sh"
program=$(realpath "$1")
cd "$2" || exit 1  # the content folder and the maps are found from here

e2e_start_xvfb
# Walking frames late enough for footprints and a turned player.
for shot in tutorial_standing:5 tutorial_walking:100 stage_6_walking:100 \
    title:5 result:5 stage_select:5; do
    scene=${shot%:*} frame=${shot#*:}
    for way in cheap plain; do
        sprites=$([ "$way" = plain ] && echo plain)
        env KELDORAIN_BENCH=1 SDL_AUDIODRIVER=dummy KELDORAIN_SPRITES=$sprites \
            "$program" scene "$scene" 0 "$frame" "$E2E_WORK/$scene-$way.png" \
            >/dev/null 2>>"$E2E_WORK/program.err"
    done
    if [ -s "$E2E_WORK/$scene-cheap.png" ] && [ -s "$E2E_WORK/$scene-plain.png" ]; then
        check "$scene, frame $frame: the same pixels both ways" \
            at_most "$(differing_pixels "$E2E_WORK/$scene-cheap.png" \
                "$E2E_WORK/$scene-plain.png" 0)" 0
    else
        e2e_fail "$scene, frame $frame: both pictures taken"
    fi
done
e2e_finish
