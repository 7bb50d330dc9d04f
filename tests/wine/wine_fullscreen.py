#!/usr/bin/env python3
"""Full screen under Wine on screens that have no 1280 x 720 mode: answering
Yes (Y, as on Windows) must give the title over the whole screen, scaled and
centred between black bars, and never the ERROR box; the bars stay black
once the tutorial's field is drawn; ESC ends it with 0.

usage: wine_fullscreen.py EXE WORK_DIR   (run from the repository root)
"""
import os
import sys
import time

from PIL import Image

import wine_e2e
from wine_e2e import (CONTENT, check, escape_ends, game_on_screen, hold,
                      mean_difference, question_asked, screenshot,
                      top_windows, wait_for)

# Screen size, and where the 1280 x 720 picture must land on it.
SCREENS = [
    ((1920, 1080), (0, 0, 1920, 1080)),
    ((1600, 1200), (0, 150, 1600, 1050)),
]


def black(image):
    return image.getbbox() is None


def play_full_screen(exe, work, size, picture):
    width, height = size
    name = "%dx%d" % size
    with game_on_screen(exe, work, size) as (env, game):
        if not question_asked(env, "%s: the full-screen question is asked"
                              % name):
            return
        hold(env, "y", 0.15)

        left, top, right, bottom = picture
        title = Image.open(os.path.join(CONTENT, "texture", "Title.png"))
        title = title.convert("RGB").resize((right - left, bottom - top),
                                            Image.BILINEAR)

        shots = []

        def shot_where(matches):
            shots.append(screenshot(env, work, "fullscreen-" + name))
            return matches(shots[-1].crop(picture))

        shown = wait_for(
            lambda: shot_where(lambda p: mean_difference(p, title) < 10), 15)
        check(shown, "%s: Yes shows the title scaled to %dx%d at (%d, %d) "
              "(mean difference %.1f)"
              % (name, right - left, bottom - top, left, top,
                 mean_difference(shots[-1].crop(picture), title)))
        check(not top_windows(env, "ERROR"), "%s: no ERROR box" % name)

        def bars_black(shot):
            bars = [(0, 0, width, top), (0, bottom, width, height),
                    (0, 0, left, height), (right, 0, width, height)]
            return all(black(shot.crop(bar)) for bar in bars
                       if bar[2] > bar[0] and bar[3] > bar[1])

        check(bars_black(shots[-1]), "%s: the bars around the title are "
              "black" % name)
        # The field reaches past the picture's edges: none of it may show.
        hold(env, "Return", 0.3)
        left_title = wait_for(
            lambda: shot_where(lambda p: mean_difference(p, title) > 20), 15)
        time.sleep(3)  # the fade in over, the field at full strength
        field = screenshot(env, work, "fullscreen-field-" + name)
        check(left_title and bars_black(field),
              "%s: the bars stay black around the tutorial's field" % name)

        escape_ends(env, game, name + ": ")


def main():
    exe, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    for size, picture in SCREENS:
        play_full_screen(exe, work, size, picture)
    return wine_e2e.exit_status()


if __name__ == "__main__":
    sys.exit(main())
