#!/usr/bin/env python3
"""The Windows game started with --window under Wine: no question is asked,
and a window given another size keeps the picture's shape. With a client
area of 900 x 900, and maximised, the title lies in the centred 16:9
rectangle, scaled, not stretched, between black bars. --help names the new
options, and an unknown option ends with status 2.

usage: wine_window_shape.py EXE WORK_DIR   (run from the repository root;
window_size_test.exe lies beside EXE)
"""
import os
import subprocess
import sys
import time

from PIL import Image, ImageStat

import wine_e2e
from wine_e2e import (CONTENT, QUESTION, check, end_session, escape_ends,
                      mean_difference, prepare_prefix, screenshot,
                      start_xvfb, top_windows, wait_for, wine_env)

PICTURE = (1280, 720)


def letterboxed(width, height):
    """The picture's rectangle (x, y, w, h) in a client of that size."""
    scale = min(width / PICTURE[0], height / PICTURE[1])
    left = (width - PICTURE[0] * scale) // 2
    top = (height - PICTURE[1] * scale) // 2
    return (int(left), int(top), int(round(left + PICTURE[0] * scale)) -
            int(left), int(round(top + PICTURE[1] * scale)) - int(top))


def resize(helper, env, *how):
    """The client area (x, y, w, h) on the screen once the window took it."""
    result = subprocess.run(["wine", os.path.abspath(helper)] + list(how),
                            env=env, capture_output=True, text=True,
                            timeout=120)
    words = result.stdout.split()
    if result.returncode != 0 or len(words) != 5 or words[0] != "client":
        print(result.stdout, end="")
        return None
    return tuple(int(w) for w in words[1:])


def shape_kept(env, work, name, client):
    cx, cy, cw, ch = client
    px, py, pw, ph = letterboxed(cw, ch)
    print("    %s: client %dx%d, the picture %dx%d at (%d, %d)"
          % (name, cw, ch, pw, ph, px, py))
    title = Image.open(os.path.join(CONTENT, "texture", "Title.png"))
    title = title.convert("RGB").resize((pw, ph), Image.BILINEAR)
    seen = {}

    def shown():
        shot = screenshot(env, work, name).convert("RGB")
        inside = shot.crop((cx + px, cy + py, cx + px + pw, cy + py + ph))
        seen["difference"] = mean_difference(inside, title)
        bars = [(cx, cy, cx + px, cy + ch), (cx + px + pw, cy, cx + cw, cy + ch),
                (cx, cy, cx + cw, cy + py), (cx, cy + py + ph, cx + cw, cy + ch)]
        seen["brightest bar"] = max(
            [ImageStat.Stat(shot.crop(b).convert("L")).extrema[0][1]
             for b in bars if b[2] > b[0] and b[3] > b[1]] or [0])
        return seen["difference"] < 10 and seen["brightest bar"] < 16

    check(wait_for(shown, 20, step=0.5),
          "%s: the title in the centred 16:9 rectangle, bars black (mean "
          "difference %.1f, brightest bar pixel %d)"
          % (name, seen.get("difference", -1), seen.get("brightest bar", -1)))


def command_line(exe, env):
    result = subprocess.run(["wine", os.path.abspath(exe), "--help"], env=env,
                            capture_output=True, text=True, timeout=120)
    check(result.returncode == 0 and "--fullscreen" in result.stdout and
          "--window" in result.stdout,
          "--help names --fullscreen and --window (exit code %d)"
          % result.returncode)
    result = subprocess.run(["wine", os.path.abspath(exe), "--fulscreen"],
                            env=env, capture_output=True, text=True,
                            timeout=120)
    check(result.returncode == 2 and "--window" in result.stderr,
          "an unknown option ends with status 2 and the usage (exit code %d)"
          % result.returncode)


def main():
    exe, work = sys.argv[1], sys.argv[2]
    helper = os.path.join(os.path.dirname(exe), "window_size_test.exe")
    os.makedirs(work, exist_ok=True)
    env = wine_env(work)
    xvfb = start_xvfb(env, "1920x1080x24")
    game = None
    try:
        prepare_prefix(env["WINEPREFIX"], env)
        command_line(exe, env)
        game = subprocess.Popen(["wine", os.path.abspath(exe), "--window"],
                                env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        if not check(wait_for(lambda: top_windows(env, "KELDORAIN"), 60),
                     "--window: the game window shows"):
            return wine_e2e.exit_status()
        time.sleep(1)
        check(not top_windows(env, QUESTION), "--window: no question is asked")
        for name, how in (("900x900", ("900", "900")),
                          ("maximised", ("maximised",))):
            client = resize(helper, env, *how)
            if check(client is not None, "%s: the window takes it" % name):
                shape_kept(env, work, name, client)
        escape_ends(env, game, "")
    finally:
        end_session(env, xvfb, game=game)
    return wine_e2e.exit_status()


if __name__ == "__main__":
    sys.exit(main())
