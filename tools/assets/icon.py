"""The program's icon: a lit doorway at the end of a night maze, with the
traveller's blue footprints leading up to it.

Every size is painted on its own (large, then box-filtered down) so the small
ones keep only what still reads at that size: below 48 px the maze walls go
and the door and prints grow.  The ICO writer is ours too: Pillow's puts PNG
in every entry, while the small entries of a Windows icon are classic 32-bit
bitmaps that every loader understands.
"""

import struct

from PIL import Image, ImageDraw, ImageFilter

from . import paint as P
from .textures import GOLD_LINE, NIGHT_LOW, NIGHT_MID, NIGHT_TOP, STEP_BLUE, shoe_mask, soft_sprite

SIZES = (16, 24, 32, 48, 64, 128, 256)
MASTER = 1024           # every size is drawn at this size first

# the maze drawn on the tile, in cells of an 8 x 8 grid: "#" wall, "D" the door
MAZE = [
    "###D####",
    "#.#.#..#",
    "#.#...##",
    "#...#..#",
    "###.##.#",
    "#.#....#",
    "#...##.#",
    "###.####",
]
# footprints walking up the middle corridor to the door, in grid units
TRAIL = [(3.36, 7.2), (3.64, 6.3), (3.36, 5.4), (3.64, 4.5), (3.36, 3.6), (3.64, 2.7),
         (3.36, 1.8), (3.64, 0.9)]


def tile_mask(inset, radius):
    m = Image.new("L", (MASTER, MASTER), 0)
    ImageDraw.Draw(m).rounded_rectangle((inset, inset, MASTER - 1 - inset, MASTER - 1 - inset),
                                        radius=radius, fill=255)
    return m


def door(img, cx, top, w, h):
    """An arched opening of warm light, with its glow spilling round it."""
    opening = Image.new("L", img.size, 0)
    od = ImageDraw.Draw(opening)
    od.rectangle((cx - w / 2, top + w / 2, cx + w / 2, top + h), fill=255)
    od.ellipse((cx - w / 2, top, cx + w / 2, top + w), fill=255)
    img.alpha_composite(P.tint(opening.filter(ImageFilter.GaussianBlur(w * 0.35)), (255, 170, 40, 230)))
    light = P.vertical_gradient(img.width, img.height, [(0, (255, 246, 200, 255)), (0.5, (255, 206, 96, 255)),
                                                        (1, (240, 140, 30, 255))])
    P.fill_mask(img, opening, light)


def prints(img, points, size):
    """Single shoe prints, left and right in turn, fading in towards the door."""
    sprites = [soft_sprite(shoe_mask(128, 4, 64, 64, mirror), STEP_BLUE, core=255, halo=110)
               for mirror in (False, True)]
    for i, (x, y) in enumerate(points):
        spr = sprites[i % 2].resize((size, size), Image.Resampling.LANCZOS)
        alpha = 120 + 135 * i // max(1, len(points) - 1)
        spr = P.multiply_alpha(spr, Image.new("L", spr.size, alpha))
        img.alpha_composite(spr, (int(x - size / 2), int(y - size / 2)))


def master(detailed):
    img = P.canvas(MASTER, MASTER)
    inset, radius = MASTER // 32, MASTER // 6
    # the tile: night sky gradient with a thin gold rim
    P.fill_mask(img, tile_mask(inset, radius), (*GOLD_LINE[:3], 255))
    rim = MASTER // 40
    P.fill_mask(img, tile_mask(inset + rim, radius - rim),
                P.vertical_gradient(MASTER, MASTER, [(0, NIGHT_TOP), (0.6, NIGHT_MID), (1, NIGHT_LOW)]))
    if detailed:
        cell = (MASTER - 2 * (inset + rim)) / 8.0
        x0 = y0 = inset + rim
        walls = Image.new("L", img.size, 0)
        wd = ImageDraw.Draw(walls)
        for r, row in enumerate(MAZE):
            for c, ch in enumerate(row):
                if ch == "#":
                    wd.rectangle((x0 + c * cell, y0 + r * cell, x0 + (c + 1) * cell,
                                  y0 + (r + 1) * cell), fill=255)
        # joined walls with softened corners, so the corridors read as one maze
        walls = walls.filter(ImageFilter.GaussianBlur(cell * 0.08)).point(lambda v: 255 if v > 140 else 0)
        walls = P.multiply_alpha(P.tint(walls, (255, 255, 255, 255)), tile_mask(inset + rim, radius - rim))
        stone = P.vertical_gradient(MASTER, MASTER, [(0, (78, 86, 128, 255)), (1, (46, 44, 76, 255))])
        P.fill_mask(img, walls.getchannel("A"), stone)
        door(img, x0 + 3.5 * cell, y0 + 0.1 * cell, cell * 0.8, cell * 0.95)
        prints(img, [(x0 + x * cell, y0 + y * cell) for x, y in TRAIL], int(cell * 1.3))
    else:
        # what reads at 16 to 32 px: a big door and three big prints
        door(img, MASTER / 2, MASTER * 0.14, MASTER * 0.36, MASTER * 0.44)
        prints(img, [(MASTER * 0.40, MASTER * 0.80), (MASTER * 0.60, MASTER * 0.70)], int(MASTER * 0.34))
    return img


def build_all():
    """Size -> RGBA image, for every size of the icon."""
    masters = {True: master(True), False: master(False)}
    return {n: P.shrink(masters[n >= 48], (n, n)) for n in SIZES}


WEB_SIZES = (192, 512)


def build_web():
    """Name -> RGBA image for the installable page: the icon at the sizes
    browsers ask for, and a maskable one, whose platform may cut it to any
    shape within the middle 80 %: the tile's night fills it to the edges
    and the whole tile sits inside that circle."""
    detailed = master(True)
    images = {"keldorain-%d.png" % n: P.shrink(detailed, (n, n)) for n in WEB_SIZES}
    n = WEB_SIZES[-1]
    full = P.vertical_gradient(MASTER, MASTER, [(0, NIGHT_TOP), (0.6, NIGHT_MID), (1, NIGHT_LOW)])
    inner = int(MASTER * 0.56)   # its corners stay inside the 80 % circle
    at = (MASTER - inner) // 2
    full.alpha_composite(P.shrink(detailed, (inner, inner)), (at, at))
    images["keldorain-maskable-%d.png" % n] = P.shrink(full, (n, n))
    return images


def bitmap_entry(img):
    """A 32-bit BMP icon image: header, bottom-up BGRA rows, and the 1-bit
    AND mask (all zero: the alpha channel decides)."""
    n = img.width
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in range(n - 1, -1, -1):
        rows.append(b"".join(struct.pack("BBBB", b, g, r, a)
                             for r, g, b, a in (img.getpixel((x, y)) for x in range(n))))
    mask_row = ((n + 31) // 32) * 4
    return header + b"".join(rows) + bytes(mask_row * n)


def to_ico(images, png_bytes):
    """A multi-size .ico: bitmaps below 256 px, PNG for the 256 px entry."""
    entries = []
    for n in sorted(images):
        data = png_bytes[n] if n >= 256 else bitmap_entry(images[n])
        entries.append((n, data))
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    body = b""
    for n, data in entries:
        side = 0 if n >= 256 else n             # 0 stands for 256 in the directory
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        body += data
    return out + body
