#!/usr/bin/env python3
"""The Windows game's window when its DPI changes, under Wine, which never
says so itself: dpi_change_test.exe sends WM_DPICHANGED as Windows does
when the window is dragged to a monitor of another scale, with Windows'
own suggestion of a rectangle scaled by the DPI. The window must take the
suggested corner, moved only as far as keeps it on the work area, with the
client area at 1280 x 720 (or shrunk at 16:9 where that does not fit), its
frame the one of the window's DPI, and the title still drawn into it;
asked ahead (WM_GETDPISCALEDSIZE), it wants that size with the new DPI's
frame. Full screen, the window is the display mode's and stays as it is;
minimised, it stays so and comes back fitted where it was; maximised, it
keeps the maximised rectangle Windows suggests and comes back fitted.

usage: wine_dpi_change.py EXE WORK_DIR   (run from the repository root;
dpi_change_test.exe lies beside EXE)
"""
import os
import subprocess
import sys

from PIL import Image

import wine_e2e
from wine_e2e import (CONTENT, QUESTION, check, escape_ends, game_on_screen,
                      hold, mean_difference, question_asked, screenshot,
                      top_windows, wait_for)

WANTED = (1280, 720)
# Per screen: the answer to the question, then each change in turn: the
# new DPI, the corner of the suggested rectangle and when: while the
# question is asked, while playing, or with the window minimised or
# maximised (then it comes back where it was; maximised, the suggestion is
# its maximised rectangle).
CASES = [
    ((1920, 1080), "n", [(144, (300, 200), "playing"),
                         (96, (1000, 600), "playing"),
                         (144, (200, 100), "minimised"),
                         (144, None, "maximised")]),
    ((1024, 768), "n", [(144, (40, 30), "asking"),
                        (144, (40, 30), "playing")]),
    ((1920, 1080), "y", [(144, (300, 200), "playing")]),
]


def send_change(helper, env, dpi, rect, state=None):
    """Sends the change; what the helper measured after it, by name
    (window, client, work, frame: (left, top, right, bottom); asked,
    framed: (width, height); held: (1,) when it stayed minimised or
    maximised), or None."""
    try:
        result = subprocess.run(["wine", os.path.abspath(helper), str(dpi)] +
                                [str(v) for v in rect] +
                                ([state] if state else []), env=env,
                                capture_output=True, text=True, timeout=120)
    except subprocess.TimeoutExpired:
        print("    the helper did not end within 120 s")
        return None
    words = result.stdout.split()
    if result.returncode != 0 or len(words) != 28:
        print(result.stdout, end="")
        return None
    found, at = {}, 0
    for name, count in (("window", 4), ("client", 4), ("work", 4),
                        ("frame", 4), ("asked", 2), ("framed", 2),
                        ("held", 1)):
        found[name] = tuple(int(w) for w in words[at + 1:at + 1 + count])
        at += 1 + count
    return found


def expected_client(work, frame, corner):
    """Where the client area belongs: the wanted size where it fits beside
    the frame, else the largest 16:9 that does; the window moved onto the
    work area no further than it must."""
    wl, wt, wr, wb = work
    fl, ft, fr, fb = frame
    width, height = WANTED
    room = (wr - wl - fl - fr, wb - wt - ft - fb)
    if width > room[0] or height > room[1]:
        steps = min(room[0] // 16, room[1] // 9)
        width, height = 16 * steps, 9 * steps
    x = max(wl, min(corner[0], wr - width - fl - fr))
    y = max(wt, min(corner[1], wb - height - ft - fb))
    return (x + fl, y + ft, x + fl + width, y + ft + height)


def title_in(env, work, name, client):
    left, top, right, bottom = client
    title = Image.open(os.path.join(CONTENT, "texture", "Title.png"))
    title = title.convert("RGB").resize((right - left, bottom - top),
                                        Image.BILINEAR)
    differences = []

    def drawn():
        shot = screenshot(env, work, "dpi-" + name).crop(client)
        differences.append(mean_difference(shot, title))
        return differences[-1] < 10

    return wait_for(drawn, 40, step=0.5), differences[-1]


def change(env, work, helper, name, dpi, corner, when, full_screen):
    """One change of the window's DPI, and its checks."""
    what = "%s, %d DPI %s" % (name, dpi, "maximised" if when == "maximised"
                              else "at %s %s" % (corner, when))
    before = send_change(helper, env, 0, (0, 0, 0, 0))
    if not check(before, "%s: the window is found" % what):
        return
    # Windows' own suggestion scales the whole window by the DPI.
    left, top, right, bottom = before["window"]
    corner = corner or (left, top)
    rect = (corner[0], corner[1], corner[0] + (right - left) * dpi // 96,
            corner[1] + (bottom - top) * dpi // 96)
    held = when in ("minimised", "maximised")
    after = send_change(helper, env, dpi, rect, when if held else None)
    if not check(after, "%s: the change is handled" % what):
        return
    window, client = after["window"], after["client"]
    work_area, frame = after["work"], after["frame"]
    print("    window %s client %s work %s frame %s"
          % (window, client, work_area, frame))
    if full_screen:
        check(window == before["window"], "%s: the full-screen window stays "
              "as it was (%s, now %s)" % (what, before["window"], window))
        check(after["asked"] == (0, 0), "%s: it asks for no size of its own "
              "(%s)" % (what, after["asked"]))
        drawn, difference = title_in(env, work, name, (0, 0, right, bottom))
        check(drawn, "%s: the title still fills the screen (mean difference "
              "%.1f)" % (what, difference))
        return
    check(after["asked"] == after["framed"], "%s: asked ahead, it wants "
          "1280 x 720 inside the frame of the new DPI: %s (expected %s)"
          % (what, after["asked"], after["framed"]))
    if held:
        check(after["held"] == (1,), "%s: it stays %s through the change"
              % (what, when))
        corner = before["window"][:2]
    expected = expected_client(work_area, frame, corner)
    check(client == expected, "%s: the client area is %s (expected %s)"
          % (what, client, expected))
    cw, ch = client[2] - client[0], client[3] - client[1]
    check(cw * 9 == ch * 16, "%s: the client area is 16:9" % what)
    check(window == (client[0] - frame[0], client[1] - frame[1],
                     client[2] + frame[2], client[3] + frame[3]),
          "%s: the frame is the one of the window's DPI" % what)
    check(window[0] >= work_area[0] and window[1] >= work_area[1] and
          window[2] <= work_area[2] and window[3] <= work_area[3],
          "%s: the whole window is on the work area" % what)
    if when != "asking":  # black until the question is answered
        drawn, difference = title_in(env, work, name, client)
        check(drawn, "%s: the title fills the client area (mean difference "
              "%.1f)" % (what, difference))


def play(exe, helper, work, size, answer, changes):
    full_screen = answer == "y"
    name = "%dx%d %s" % (size + ("full screen" if full_screen else "window",))
    with game_on_screen(exe, work, size) as (env, game):
        if not question_asked(env, "%s: the full-screen question is asked"
                              % name, 90):
            return
        for dpi, corner, when in changes:
            if when == "asking":
                change(env, work, helper, name, dpi, corner, when, False)
        hold(env, answer, 0.15)
        if not check(wait_for(lambda: not top_windows(env, QUESTION), 30),
                     "%s: the question is answered" % name):
            return
        if full_screen:
            # Settled in full screen once the title shows over it all.
            title_in(env, work, name, (0, 0) + size)
        else:
            placed = send_change(helper, env, 0, (0, 0, 0, 0))
            drawn, difference = title_in(env, work, name, placed["client"])
            check(drawn, "%s: once answered, the title fills the client "
                  "area (mean difference %.1f)" % (name, difference))
        for dpi, corner, when in changes:
            if when != "asking":
                change(env, work, helper, name, dpi, corner, when,
                       full_screen)
        escape_ends(env, game, name + ": ")


def main():
    exe, work = sys.argv[1], sys.argv[2]
    helper = os.path.join(os.path.dirname(exe), "dpi_change_test.exe")
    os.makedirs(work, exist_ok=True)
    for size, answer, changes in CASES:
        play(exe, helper, work, size, answer, changes)
    return wine_e2e.exit_status()


if __name__ == "__main__":
    sys.exit(main())
