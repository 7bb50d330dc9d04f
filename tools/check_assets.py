#!/usr/bin/python3
"""Quick structural check of "GameResource v1.2/" after regenerating it.

    /usr/bin/python3 tools/check_assets.py [content-folder [icon-folder]]

Checks texture sizes and that every rectangle the game draws from has
visible pixels once the texture's colour key is applied, the places that
must stay calm behind the banner and the digits, the maps (shape, border,
start cells, a goal reachable through floor, walks getting longer from
stage 1 to 6), the sounds' format and length, and the program's icons
(packaging/icons/: every hicolor size, and the .ico holding the same
pictures).  Prints the shortest walk of every map.  Exit status 1 if
anything is wrong.
"""

import os
import sys
import wave
from collections import deque

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAP_NAMES = ["チュートリアルステージ.txt"] + ["ステージ%s.txt" % d for d in "１２３４５６"]
START = ((5, 9), (5, 10))

KEY_WHITE_OPAQUE = 0xFFFFFFFF
KEY_BLACK_OPAQUE = 0xFF000000
KEY_WHITE_CLEAR = 0x00FFFFFF

# file: (width, height, colour key or None)
TEXTURES = {
    "Title.png": (1280, 720, KEY_WHITE_CLEAR),
    "pTex.png": (64, 192, KEY_WHITE_CLEAR),
    "mapchip.png": (128, 64, KEY_WHITE_OPAQUE),
    "stamp.png": (256, 128, KEY_WHITE_CLEAR),
    "field2.png": (None, None, None),
    "banner.png": (490, 64, None),
    "Fade.png": (1280, 720, None),
    "stageSelect.png": (1280, 720, None),
    "No.png": (475, 100, None),
    "RightKey.png": (64, 64, KEY_BLACK_OPAQUE),
    "LeftKey.png": (64, 64, KEY_BLACK_OPAQUE),
    "UpKey.png": (64, 64, KEY_BLACK_OPAQUE),
    "DownKey.png": (64, 64, KEY_BLACK_OPAQUE),
    "time.png": (704, 64, KEY_WHITE_CLEAR),
    "result.png": (1280, 720, None),
    "record.png": (320, 160, None),
}

# Every source rectangle the game draws (left, top, right, bottom).
DRAWN = [("Title.png", (0, 0, 1280, 720)), ("banner.png", (0, 0, 490, 64)),
         ("Fade.png", (0, 0, 1280, 720)), ("stageSelect.png", (0, 0, 1280, 720)),
         ("result.png", (0, 0, 1280, 720)),
         ("mapchip.png", (0, 0, 64, 64)), ("mapchip.png", (64, 0, 128, 64)),
         ("stamp.png", (0, 0, 130, 128)), ("stamp.png", (130, 0, 256, 128))]
DRAWN += [("pTex.png", (0, 64 * f, 64, 64 * f + 64)) for f in range(3)]
DRAWN += [("time.png", (64 * d, 0, 64 * d + 64, 64)) for d in range(11)]
DRAWN += [("No.png", r) for r in [(0, 0, 50, 100), (50, 0, 114, 100), (115, 0, 205, 100),
                                  (205, 0, 295, 100), (295, 0, 385, 100), (385, 0, 475, 100)]]
DRAWN += [(k + "Key.png", (0, 0, 64, 64)) for k in ("Right", "Left", "Up", "Down")]
# The kept records' pieces: BEST, STEPS, the dash cell, NEW RECORD, NOT SAVED.
DRAWN += [("record.png", r) for r in [(0, 0, 128, 32), (128, 0, 256, 32), (256, 0, 320, 64),
                                      (0, 64, 320, 112), (0, 112, 320, 160)]]

# Places that must stay dark and plain so what is drawn over them reads:
# the banner on the title and result pictures, the digit rows on the result.
CALM = [("Title.png", (395, 600, 885, 664)), ("result.png", (395, 600, 885, 664)),
        ("result.png", (616, 330, 1192, 394)), ("result.png", (616, 460, 936, 524))]
# ... and the kept records: the best line and NEW RECORD on the result, the
# best time and steps under each number of the stage select.
CALM += [("result.png", (300, 564, 1012, 596)), ("result.png", (480, 242, 800, 290))]
CALM += [("stageSelect.png", (x, y, x + 256, y + 64))
         for x, y in [(197, 248), (519, 248), (837, 248), (197, 608), (517, 608), (837, 608)]]

# sound: (shortest, longest) in seconds
SOUNDS = {"title.wav": (8.0, 16.0), "footStep.wav": (0.05, 0.3), "footStep2.wav": (0.05, 0.3),
          "openDoor.wav": (0.3, 1.2), "closeDoor.wav": (0.3, 1.2), "doanobu.wav": (0.03, 0.3)}


class Report:
    def __init__(self):
        self.failures = []

    def check(self, ok, what):
        if not ok:
            self.failures.append(what)
        return ok


def keyed_alpha(img, key):
    """Alpha of each pixel after the loader turns key-coloured pixels clear."""
    out = []
    for r, g, b, a in img.getdata():
        argb = (a << 24) | (r << 16) | (g << 8) | b
        out.append(0 if key is not None and argb == key else a)
    return out


def check_textures(folder, rep):
    images = {}
    for name, (w, h, _key) in TEXTURES.items():
        path = os.path.join(folder, "texture", name)
        if not rep.check(os.path.isfile(path), "missing texture " + name):
            continue
        img = Image.open(path).convert("RGBA")
        images[name] = img
        if w is not None:
            rep.check(img.size == (w, h), "%s is %dx%d, want %dx%d" % ((name,) + img.size + (w, h)))
    for name, rect in DRAWN:
        if name not in images:
            continue
        crop = images[name].crop(rect)
        visible = sum(1 for a in keyed_alpha(crop, TEXTURES[name][2]) if a > 16)
        rep.check(visible > 0, "%s %s draws nothing" % (name, rect))
    if "mapchip.png" in images:
        white = [p for p in images["mapchip.png"].getdata() if p == (255, 255, 255, 255)]
        rep.check(not white, "mapchip.png has %d opaque white pixels (keyed to holes)" % len(white))
    for k in ("Right", "Left", "Up", "Down"):
        img = images.get(k + "Key.png")
        if img:
            corners = [img.getpixel(xy) for xy in ((0, 0), (63, 0), (0, 63), (63, 63))]
            rep.check(all(c == (0, 0, 0, 255) for c in corners), k + "Key.png is not on pure black")
            rep.check(img.getpixel((32, 28)) != (0, 0, 0, 255), k + "Key.png has a hole in the cap")
    if "Fade.png" in images:
        rep.check(set(images["Fade.png"].getdata()) == {(0, 0, 0, 255)}, "Fade.png is not opaque black")
    if "stamp.png" in images:
        for left in (0, 130):
            crop = images["stamp.png"].crop((left, 0, left + 126, 128))
            total = sx = sy = 0
            for i, a in enumerate(crop.getchannel("A").getdata()):
                total += a
                sx += a * (i % 126)
                sy += a * (i // 126)
            cx, cy = sx / max(1, total), sy / max(1, total)
            rep.check(abs(cx - 64) < 5 and abs(cy - 64) < 5,
                      "stamp.png print at x=%d is centred at (%.1f, %.1f), want (64, 64)" % (left, cx, cy))
    for name, rect in CALM:
        if name in images:
            lum = [(r * 299 + g * 587 + b * 114) // 1000 for r, g, b, _a in images[name].crop(rect).getdata()]
            rep.check(max(lum) < 110, "%s %s is not calm (brightest %d)" % (name, rect, max(lum)))


def walk_length(grid):
    """Cells walked from the start cells to the nearest goal, or None."""
    dist = {c: 0 for c in START if grid[c[0]][c[1]] != "0"}
    queue = deque(dist)
    while queue:
        r, c = queue.popleft()
        if grid[r][c] == "2":
            return dist[(r, c)]
        for nr, nc in ((r - 1, c), (r + 1, c), (r, c - 1), (r, c + 1)):
            if 0 <= nr < 64 and 0 <= nc < 64 and grid[nr][nc] != "0" and (nr, nc) not in dist:
                dist[(nr, nc)] = dist[(r, c)] + 1
                queue.append((nr, nc))
    return None


def dead_ends(grid):
    n = 0
    for r in range(1, 63):
        for c in range(1, 63):
            if grid[r][c] == "1":
                sides = sum(grid[nr][nc] != "0" for nr, nc in ((r - 1, c), (r + 1, c), (r, c - 1), (r, c + 1)))
                n += sides == 1
    return n


def check_maps(folder, rep):
    walks = []
    print("stage   walk  dead ends  open span  file")
    for stage, name in enumerate(MAP_NAMES):
        path = os.path.join(folder, "Map", name)
        if not rep.check(os.path.isfile(path), "missing map " + name):
            walks.append(None)
            continue
        data = open(path, "rb").read()
        rep.check(b"\r" not in data, name + " has CR line ends")
        lines = data.decode("ascii").split("\n")
        rep.check(lines[-1] == "" and len(lines) == 65, name + " is not 64 LF-ended lines")
        grid = lines[:64]
        if not rep.check(all(len(row) == 64 and set(row) <= set("012") for row in grid),
                         name + " has a row that is not 64 of 0/1/2"):
            walks.append(None)
            continue
        border = grid[0] + grid[63] + "".join(row[0] + row[63] for row in grid)
        rep.check(set(border) == {"0"}, name + " border is not all wall")
        rep.check(all(grid[r][c] == "1" for r, c in START), name + " start cells are not floor")
        walk = walk_length(grid)
        rep.check(walk is not None, name + " has no reachable goal")
        walks.append(walk)
        rows = [r for r in range(64) if "1" in grid[r] or "2" in grid[r]]
        cols = [c for c in range(64) if any(row[c] != "0" for row in grid)]
        span = (rows[-1] - rows[0] + 1, cols[-1] - cols[0] + 1)
        print("%5d  %5s  %9d  %9s  %s" % (stage, walk, dead_ends(grid), "%dx%d" % span, name))
        if stage == 0:
            # about 4.7 cells a second: a first-timer must make it well within a minute
            rep.check(walk is not None and walk <= 120, "tutorial walk %s is too long" % walk)
            hints = [grid[r][c] for r in (8, 9, 10) for c in (9, 10, 11)]
            rep.check(set(hints) == {"1"}, "tutorial cells under the key hints are not floor")
        if stage == 6:
            rep.check(span[0] >= 56 and span[1] >= 56, "stage 6 does not use most of the field")
    stages = walks[1:]
    if None not in stages:
        rep.check(all(a < b for a, b in zip(stages, stages[1:])),
                  "walks do not rise from stage 1 to 6: %s" % stages)


def check_sounds(folder, rep):
    for name, (lo, hi) in SOUNDS.items():
        path = os.path.join(folder, "sound", name)
        if not rep.check(os.path.isfile(path), "missing sound " + name):
            continue
        with wave.open(path, "rb") as w:
            fmt = (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getcomptype())
            frames = w.readframes(w.getnframes())
            n = w.getnframes()
        rep.check(fmt == (1, 2, 44100, "NONE"), "%s is %s, want mono 16-bit 44100 PCM" % (name, fmt))
        rep.check(lo <= n / 44100 <= hi, "%s lasts %.2f s, want %.2f..%.2f" % (name, n / 44100, lo, hi))
        samples = [int.from_bytes(frames[i:i + 2], "little", signed=True) for i in range(0, len(frames), 2)]
        peak = max(abs(s) for s in samples) if samples else 0
        rep.check(peak > 3000, name + " is nearly silent")
        if name == "title.wav" and samples:
            # it restarts the moment it ends: the end must run on into the start
            jump = abs(samples[-1] - samples[0])
            rep.check(jump < 0.05 * 32768, "title.wav loop seam jumps by %d" % jump)


ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def check_icons(folder, rep):
    pictures = {}
    for n in ICON_SIZES:
        path = os.path.join(folder, "hicolor", "%dx%d" % (n, n), "apps", "keldorain.png")
        if not rep.check(os.path.isfile(path), "missing icon " + path):
            continue
        img = Image.open(path)
        if not rep.check(img.size == (n, n) and img.mode == "RGBA", "%s is %s %s" % (path, img.size, img.mode)):
            continue
        pictures[n] = img
        # a rounded tile: clear in the corners, solid in the middle
        rep.check(img.getpixel((0, 0))[3] == 0, "%d px icon has an opaque corner" % n)
        rep.check(img.getpixel((n // 2, n // 2))[3] == 255, "%d px icon has a see-through middle" % n)
    path = os.path.join(folder, "keldorain.ico")
    if not rep.check(os.path.isfile(path), "missing " + path):
        return
    ico = Image.open(path)
    rep.check(ico.ico.sizes() == {(n, n) for n in ICON_SIZES}, "keldorain.ico holds %s" % sorted(ico.ico.sizes()))
    for n, img in pictures.items():
        if (n, n) in ico.ico.sizes():
            same = ico.ico.getimage((n, n)).convert("RGBA").tobytes() == img.tobytes()
            rep.check(same, "keldorain.ico's %d px picture differs from the PNG" % n)


def folder_size(folder):
    return sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(folder) for f in fs)


def main(argv):
    folder = argv[1] if len(argv) > 1 else os.path.join(ROOT, "GameResource v1.2")
    rep = Report()
    check_textures(folder, rep)
    check_maps(folder, rep)
    check_sounds(folder, rep)
    check_icons(argv[2] if len(argv) > 2 else os.path.join(ROOT, "packaging", "icons"), rep)
    size = folder_size(folder)
    rep.check(size < 5 * 1024 * 1024, "folder is %.1f MB" % (size / 1048576))
    print("folder size %.2f MB" % (size / 1048576))
    for f in rep.failures:
        print("FAIL:", f)
    print("assets OK" if not rep.failures else "%d problem(s)" % len(rep.failures))
    return 1 if rep.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
