#!/usr/bin/env bash
# The SDL backend's cheap ways to draw (nearest sampling where each texel
# covers one pixel, no blending for opaque texels, quads cut to what shows)
# give the very pixels of drawing every sprite whole, filtered and blended
# (KELDORAIN_SPRITES=plain): the back buffer of a fixed frame of each scene,
# taken both ways, compared exactly: in the 1280 x 720 window, in one of
# 1920 x 1200, where the picture is scaled by 1.5 between bars as on a
# full screen, and in one of 1920 x 1080, which the picture fills scaled,
# so that it is kept between frames and only its changed parts drawn again.
# Scaled, quads cut to what shows interpolate their edge texels a hair
# differently from whole ones: there a pixel may differ by 1 % (two levels
# of 255), no more. The picture kept wherever it can be
# (KELDORAIN_SPRITES=kept) or every frame drawn straight (=direct), the
# pictures are the same exactly, at 1600 x 900 (a scale of 1.25, where the
# output's pixels do not fall on the picture's), 1920 x 1080 and
# 2560 x 1440: at 1600 x 900 the kept picture finds at its first use that
# it would not show the stage select's separators as drawing straight does,
# says so once, and draws straight; and the game as it is (the picture kept
# where it costs less) does not keep it there at all.
# Usage: same_pixels.sh <scene picture program> <repository root>
source "$(dirname "$0")/e2e_lib.sh"
program=$(realpath "$1")
cd "$2" || exit 1  # the content folder and the maps are found from here

e2e_start_xvfb 1920x1200x24
# Walking frames late enough for footprints and a turned player.
for window in 1280x720 1920x1200 1920x1080; do
  for shot in tutorial_standing:5 tutorial_walking:100 stage_6_walking:100 \
      stage_6_ghost:100 title:5 result:5 stage_select:5; do
    scene=${shot%:*} frame=${shot#*:}
    for way in cheap plain; do
        sprites=$([ "$way" = cheap ] || echo "$way")
        env KELDORAIN_BENCH=1 SDL_AUDIODRIVER=dummy KELDORAIN_SPRITES=$sprites \
            KELDORAIN_BENCH_WINDOW=$window "$program" scene "$scene" 0 \
            "$frame" "$E2E_WORK/$window-$scene-$way.png" \
            >/dev/null 2>>"$E2E_WORK/program.err"
    done
    cheap=$E2E_WORK/$window-$scene-cheap.png plain=$E2E_WORK/$window-$scene-plain.png
    fuzz=$([ "$window" = 1280x720 ] && echo 0 || echo 1%)
    if [ -s "$cheap" ] && [ -s "$plain" ]; then
        check "$window, $scene, frame $frame: the same pixels both ways" \
            at_most "$(differing_pixels "$cheap" "$plain" "$fuzz")" 0
        check "$window, $scene: the picture is the whole window" \
            test "$(/usr/bin/identify -format %wx%h "$cheap")" = "$window"
    else
        e2e_fail "$window, $scene, frame $frame: both pictures taken"
    fi
  done
done

# The picture kept between frames against every frame drawn straight.
e2e_start_xvfb 2560x1440x24
for window in 1600x900 1920x1080 2560x1440; do
  for shot in tutorial_standing:5 tutorial_walking:100 stage_6_walking:100 \
      title:5 result:5 stage_select:5; do
    scene=${shot%:*} frame=${shot#*:}
    ways="kept direct"
    [ "$window" = 1600x900 ] && ways="kept direct shipped"
    for way in $ways; do
        sprites=$([ "$way" = shipped ] || echo "$way")
        env KELDORAIN_BENCH=1 SDL_AUDIODRIVER=dummy KELDORAIN_SPRITES=$sprites \
            KELDORAIN_BENCH_WINDOW=$window "$program" scene "$scene" 0 \
            "$frame" "$E2E_WORK/$window-$scene-$way.png" \
            >/dev/null 2>"$E2E_WORK/$window-$scene-$way.err"
    done
    said=$(grep -c "kept picture differs from drawing straight" \
        "$E2E_WORK/$window-$scene-kept.err")
    if [ "$window" = 1600x900 ] && [ "$scene" = stage_select ]; then
        check "$window, $scene: the kept picture says once it draws straight" \
            test "$said" -eq 1
    elif [ "$window" != 1600x900 ]; then
        check "$window, $scene: the kept picture finds itself exact" \
            at_most "$said" 0
    fi
    kept=$E2E_WORK/$window-$scene-kept.png direct=$E2E_WORK/$window-$scene-direct.png
    if [ -s "$kept" ] && [ -s "$direct" ]; then
        check "$window, $scene, frame $frame: kept or drawn straight, the same pixels" \
            at_most "$(differing_pixels "$kept" "$direct" 0)" 0
        shipped=$E2E_WORK/$window-$scene-shipped.png
        if [ "$window" = 1600x900 ]; then
            check "$window, $scene, frame $frame: as the game draws it, the same pixels" \
                at_most "$(differing_pixels "$shipped" "$direct" 0)" 0
        fi
    else
        e2e_fail "$window, $scene, frame $frame: both pictures taken"
    fi
  done
done
e2e_finish
