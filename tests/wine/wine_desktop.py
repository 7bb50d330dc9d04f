#!/usr/bin/env python3
"""The Windows game's window on the screens laptops have, under Wine: the
window is black, not white, while the start-up question shows; a click on
the window cannot take the keys from the question (the box belongs to the
window); answering No moves nothing; and the client area lies wholly on
the screen at 16:9 with the title scaled into it, not squeezed.

usage: wine_desktop.py EXE WORK_DIR   (run from the repository root)
"""
import os
import subprocess
import sys
import time

from PIL import Image, ImageStat

import wine_e2e
from wine_e2e import (CONTENT, QUESTION, check, escape_ends, game_on_screen,
                      hold, mean_difference, screenshot, top_windows,
                      wait_for)

# The first is roomy enough for 1280 x 720 and its frame: there the frame
# Wine draws is measured, to tell the client area in the others.
SCREENS = [(1366, 768), (1280, 720), (1024, 768)]


def play_windowed(exe, work, size, frame):
    """Plays on one screen; returns the frame's (left, top, right, bottom)
    as measured when it was not known yet."""
    width, height = size
    name = "%dx%d" % size
    with game_on_screen(exe, work, size) as (env, game):
        box = wait_for(lambda: top_windows(env, QUESTION), 30)
        if not check(box, "%s: the full-screen question is asked" % name):
            return frame
        asked = top_windows(env, "KELDORAIN")
        if not check(asked, "%s: the game window shows behind it" % name):
            return frame
        ow, oh, ox, oy = asked[0]
        time.sleep(0.5)

        # Black where the client area shows around the box.
        shot = screenshot(env, work, "question-" + name)
        left, top = ox + 10, oy + 40
        strip = shot.crop((left, top, left + 100, oy + oh - 10))
        check(max(ImageStat.Stat(strip.convert("L")).extrema[0]) < 16,
              "%s: the waiting window is black" % name)

        # A click on the game window, then a key to whoever has the focus.
        subprocess.run(["xdotool", "mousemove", str(left + 20),
                        str(oy + oh - 20), "click", "1"], env=env,
                       check=True)
        time.sleep(0.5)
        hold(env, "n", 0.15)
        check(wait_for(lambda: not top_windows(env, QUESTION), 10),
              "%s: after a click on the window, N still answers the "
              "question" % name)
        placed = wait_for(lambda: top_windows(env, "KELDORAIN"), 10)
        check(placed and placed[0] == asked[0],
              "%s: answering moves nothing (%s, then %s)"
              % (name, asked[0], placed and placed[0]))

        if not placed:
            return frame
        ow, oh, ox, oy = placed[0]
        if frame is None:
            frame = ((ow - 1280) // 2, oh - 720 - (ow - 1280) // 2,
                     (ow - 1280) // 2, (ow - 1280) // 2)
        fl, ft, fr, fb = frame
        cx, cy, cw, ch = ox + fl, oy + ft, ow - fl - fr, oh - ft - fb
        print("    window %dx%d at (%d, %d): client %dx%d at (%d, %d)"
              % (ow, oh, ox, oy, cw, ch, cx, cy))
        check(ox >= 0 and oy >= 0 and ox + ow <= width and
              oy + oh <= height, "%s: the whole window is on the screen"
              % name)
        check(cw * 9 == ch * 16, "%s: the client area is 16:9" % name)

        title = Image.open(os.path.join(CONTENT, "texture", "Title.png"))
        title = title.convert("RGB").resize((cw, ch), Image.BILINEAR)
        differences = []

        def title_fills_client():
            client = screenshot(env, work, "title-" + name).crop(
                (cx, cy, cx + cw, cy + ch))
            differences.append(mean_difference(client, title))
            return differences[-1] < 10

        check(wait_for(title_fills_client, 20, step=0.5),
              "%s: the title fills the client area, scaled, not squeezed "
              "(mean difference %.1f)" % (name, differences[-1]))

        escape_ends(env, game, name + ": ")
    return frame


def main():
    exe, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    frame = None
    for size in SCREENS:
        frame = play_windowed(exe, work, size, frame)
    return wine_e2e.exit_status()


if __name__ == "__main__":
    sys.exit(main())
