#!/usr/bin/env python3
"""The Direct3D 9 sprite batch's cheap ways to draw (point sampling where
each texel covers one pixel, no blending where every texel sampled is
opaque, quads cut to what shows, no clear under a first draw that covers
the picture) give the very pixels of drawing every sprite whole, filtered
and blended after a clear (KELDORAIN_SPRITES=plain): the back buffer of a
fixed frame of each scene, filled first with a colour the game never shows,
taken both ways under Wine and compared exactly.

usage: wine_same_pixels.py SCENE_PROGRAM WORK_DIR   (run from the repository
root)
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
import wine_e2e  # noqa: E402  (its X server, prefix and checks)
from wine_e2e import check  # noqa: E402

# Walking frames late enough for footprints and a turned player.
SHOTS = [("tutorial_standing", 5), ("tutorial_walking", 100),
         ("stage_6_walking", 100), ("stage_6_ghost", 100), ("title", 5),
         ("result", 5),
         ("stage_select", 5)]


def main():
    program, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(work, exist_ok=True)
    env = wine_e2e.wine_env(work)
    xvfb = wine_e2e.start_xvfb(env)
    try:
        wine_e2e.prepare_prefix(env["WINEPREFIX"], env)
        for scene, frame in SHOTS:
            pictures = {}
            for way in ("cheap", "plain"):
                path = os.path.join(work, f"{scene}-{way}.ppm")
                if os.path.exists(path):
                    os.remove(path)
                subprocess.run(["wine", program, scene, "0", str(frame),
                                path], timeout=120, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL,
                               env=dict(env, KELDORAIN_SPRITES=(
                                   way if way == "plain" else "")))
                if os.path.exists(path):
                    with open(path, "rb") as f:
                        pictures[way] = f.read()
            if check(len(pictures) == 2,
                     f"{scene}, frame {frame}: both pictures taken"):
                check(pictures["cheap"] == pictures["plain"],
                      f"{scene}, frame {frame}: the same pixels both ways")
    finally:
        wine_e2e.end_session(env, xvfb)
    return 1 if wine_e2e.failures else 0


if __name__ == "__main__":
    sys.exit(main())
