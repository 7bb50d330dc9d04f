"""The fifteen textures.  Every painter returns a Pillow RGBA image."""

import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from . import paint as P
from .prng import XorShift32

# Palette shared by the screens so they read as one game.
NIGHT_TOP = (8, 10, 26, 255)
NIGHT_MID = (18, 20, 48, 255)
NIGHT_LOW = (30, 18, 44, 255)
GOLD_HI = (255, 240, 180, 255)
GOLD_LO = (214, 140, 44, 255)
GOLD_LINE = (200, 150, 70, 255)
INK = (14, 10, 6, 255)
PALE = (190, 210, 240, 255)
STEP_BLUE = (200, 232, 255)
PAW_GOLD = (255, 212, 120)

# Rectangles the game draws from.
NUMBER_RECTS = [(0, 0, 50, 100), (50, 0, 114, 100), (115, 0, 205, 100),
                (205, 0, 295, 100), (295, 0, 385, 100), (385, 0, 475, 100)]
NUMBER_SCREEN = [(300, 50), (615, 50), (920, 50), (280, 410), (600, 410), (920, 410)]
BANNER_AT = (395, 600, 490, 64)


# ---------------------------------------------------------------- footprints

def shoe_mask(size, scale, cx, cy, mirror):
    """One shoe print, toe up, as an 'L' mask drawn at `scale`."""
    s = scale
    m = Image.new("L", (size * s, size * s), 0)
    d = ImageDraw.Draw(m)
    x, y = cx * s, cy * s
    d.ellipse((x - 11 * s, y - 30 * s, x + 11 * s, y + 4 * s), fill=255)    # ball of the foot
    d.ellipse((x - 9 * s, y + 8 * s, x + 9 * s, y + 28 * s), fill=255)      # heel
    # tread lines cut across the sole
    for k in range(4):
        yy = y - 22 * s + k * 7 * s
        d.rectangle((x - 12 * s, yy, x + 12 * s, yy + s), fill=90)
    d.rectangle((x - 10 * s, y + 17 * s, x + 10 * s, y + 18 * s), fill=90)
    m = m.rotate(-7 if mirror else 7, resample=Image.Resampling.BICUBIC,
                 center=(x, y))
    return m.resize((size, size), Image.Resampling.BOX)


def footprint_pair_mask(size=128):
    """Left print a little ahead of the right one, pair centred in the square."""
    left = shoe_mask(size, 4, size / 2 - 14, size / 2 - 5, False)
    right = shoe_mask(size, 4, size / 2 + 14, size / 2 + 5, True)
    return ImageChops.lighter(left, right)


def paw_mask(size=128):
    s = 4
    m = Image.new("L", (size * s, size * s), 0)
    d = ImageDraw.Draw(m)
    c = size / 2 * s
    d.ellipse((c - 24 * s, c - 6 * s, c + 24 * s, c + 32 * s), fill=255)   # main pad
    d.ellipse((c - 30 * s, c + 4 * s, c - 10 * s, c + 26 * s), fill=255)   # its lobes
    d.ellipse((c + 10 * s, c + 4 * s, c + 30 * s, c + 26 * s), fill=255)
    for tx, ty in ((-31, -18), (-12, -33), (12, -33), (31, -18)):            # toes
        d.ellipse((c + (tx - 9) * s, c + (ty - 12) * s,
                   c + (tx + 9) * s, c + (ty + 11) * s), fill=255)
    return m.resize((size, size), Image.Resampling.BOX)


def soft_sprite(mask, rgb, core=235, halo=70, blur=1.6, halo_blur=7):
    """One colour everywhere, alpha = a softened core plus a wide faint halo.
    Keeping the colour constant means filtering at any scale never darkens
    the edge."""
    core_a = mask.filter(ImageFilter.GaussianBlur(blur)).point(lambda v: v * core // 255)
    halo_a = mask.filter(ImageFilter.GaussianBlur(halo_blur)).point(lambda v: min(255, v * halo // 160))
    alpha = ImageChops.lighter(core_a, halo_a)
    img = Image.new("RGBA", mask.size, rgb + (0,))
    img.putalpha(alpha)
    return img


def shrunk_about_centre(mask, factor):
    """The mask's picture made `factor` times smaller, still centred."""
    size = mask.width
    small = mask.resize((int(size * factor), int(size * factor)), Image.Resampling.LANCZOS)
    out = Image.new("L", (size, size), 0)
    out.paste(small, ((size - small.width) // 2, (size - small.height) // 2))
    return out


def stamp():
    """Footprints are left at 1x and grow to 3.5x while they fade, so the
    prints sit small in the middle of their squares with room for the halo."""
    img = P.canvas(256, 128)
    ordinary = soft_sprite(shrunk_about_centre(footprint_pair_mask(128), 0.6), STEP_BLUE,
                           blur=1.2, halo_blur=5)
    img.paste(ordinary, (0, 0))                  # centre (64, 64) of (0,0,130,128)
    rare = soft_sprite(shrunk_about_centre(paw_mask(128), 0.6), PAW_GOLD, core=245, halo=90,
                       blur=1.2, halo_blur=5)
    img.paste(rare, (130, 0))                    # centre (64, 64) of (130,0,256,128)
    return img


# ---------------------------------------------------------------- player

def player_frame(frame):
    """The traveller from above, facing up.  frame 0 stand, 1/2 walking."""
    s = 8
    W = 64 * s
    img = P.canvas(W, W)
    d = ImageDraw.Draw(img)

    def E(cx, cy, rx, ry, fill):
        d.ellipse(((cx - rx) * s, (cy - ry) * s, (cx + rx) * s, (cy + ry) * s), fill=fill)

    # soft shadow under the figure
    sh = P.soft_ellipse_mask(W, W, (13 * s, 17 * s, 51 * s, 53 * s), 3 * s)
    img.alpha_composite(P.tint(sh, (0, 0, 0, 110)))

    # feet: which one is forward depends on the frame
    if frame == 0:
        feet = ((25, 31), (39, 31))
        hands = ((14.5, 37), (49.5, 37))
        tail = 0
    elif frame == 1:
        feet = ((24, 17), (40, 44))
        hands = ((14.5, 43), (49.5, 30))
        tail = -3
    else:
        feet = ((24, 44), (40, 17))
        hands = ((14.5, 30), (49.5, 43))
        tail = 3
    for fx, fy in feet:
        E(fx, fy, 5.2, 7.5, (52, 34, 26, 255))
        E(fx, fy - 1.5, 3.6, 5.0, (88, 60, 42, 255))

    # scarf tail streaming behind (down the picture)
    pts = []
    for k in range(12):
        t = k / 11
        pts.append((32 + tail * math.sin(t * 3.0) + 2.5 * t, 40 + 16 * t))
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        d.line((x0 * s, y0 * s, x1 * s, y1 * s), fill=(30, 140, 140, 255), width=int(5 * s))
    E(pts[-1][0], pts[-1][1], 2.6, 2.0, (30, 140, 140, 255))

    # sleeves and hands
    for hx, hy in hands:
        E(hx, (hy + 36) / 2, 4.8, 7.5, (120, 28, 44, 255))
        E(hx, hy, 3.6, 3.6, (236, 190, 150, 255))

    # cloak over the shoulders, shaded from the rim to a lit top
    E(32, 36, 18, 10.5, (92, 20, 34, 255))
    E(32, 35.2, 16.5, 9.0, (150, 36, 54, 255))
    E(32, 34.0, 13.0, 6.5, (184, 58, 72, 255))
    # scarf ring round the neck
    E(32, 33.5, 10.5, 6.8, (28, 128, 128, 255))
    E(32, 33.0, 9.0, 5.6, (46, 178, 170, 255))

    # head: hair at the back, the face peeking forward (up)
    E(32, 31, 8.6, 8.6, (58, 36, 22, 255))
    E(32, 25.8, 6.0, 3.6, (236, 190, 150, 255))     # forehead
    E(32, 22.8, 1.6, 1.6, (224, 170, 132, 255))     # nose tip
    E(32, 32.2, 7.4, 6.8, (78, 50, 30, 255))        # crown
    E(30, 30.6, 3.6, 2.6, (118, 80, 50, 255))       # highlight
    E(28.6, 29.6, 1.4, 1.0, (160, 118, 80, 255))
    # the figure was laid out a little small: enlarge it about the frame's centre
    zoom = 1.2
    side = int(W / zoom)
    lo = (W - side) // 2
    img = img.crop((lo, lo, lo + side, lo + side))
    return P.shrink(img, (64, 64))


def ptex():
    img = P.canvas(64, 192)
    for f in range(3):
        img.paste(player_frame(f), (0, 64 * f))
    return img


# ---------------------------------------------------------------- map cells

def wall_cell():
    """A 64x64 stone cell: two courses of bricks with bevelled edges."""
    rng = XorShift32(77)
    tex = P.noise(64, 64, 6, 11, 0, 255)
    grain = P.noise(64, 64, 2, 12, 0, 255)
    img = P.canvas(64, 64, (30, 32, 44, 255))
    px = img.load()
    tp, gp = tex.load(), grain.load()
    bricks = [(0, 0, 64, 32), (0, 32, 32, 64), (32, 32, 64, 64)]
    for (x0, y0, x1, y1) in bricks:
        base = (84 + rng.randrange(16) - 8, 92 + rng.randrange(14) - 7, 120 + rng.randrange(14) - 7)
        for y in range(y0 + 1, y1 - 1):
            for x in range(x0 + 1, x1 - 1):
                n = (tp[x, y] - 128) * 0.16 + (gp[x, y] - 128) * 0.08
                shade = 0.0
                if y - y0 <= 2:
                    shade += 38
                if x - x0 <= 2:
                    shade += 18
                if y1 - 1 - y <= 2:
                    shade -= 40
                if x1 - 1 - x <= 2:
                    shade -= 22
                light = 10 * (1 - (y / 63))       # light falls from the top
                px[x, y] = tuple(max(0, min(235, int(b + n + shade + light))) for b in base) + (255,)
    return img


def goal_cell():
    """A doorway of warm light set in the stone; bright where walls are grey."""
    s = 4
    W = 64 * s
    img = P.canvas(W, W, (34, 22, 10, 255))
    d = ImageDraw.Draw(img)
    # stone frame
    d.rectangle((0, 0, W - 1, W - 1), fill=(70, 66, 78, 255))
    d.rectangle((3 * s, 3 * s, W - 3 * s - 1, W - 1), fill=(104, 96, 104, 255))
    # arch-shaped opening
    opening = Image.new("L", (W, W), 0)
    od = ImageDraw.Draw(opening)
    od.rectangle((11 * s, 28 * s, 53 * s, 64 * s), fill=255)
    od.ellipse((11 * s, 7 * s, 53 * s, 49 * s), fill=255)
    # glow spilling past the opening onto the frame
    img.alpha_composite(P.tint(opening.filter(ImageFilter.GaussianBlur(6 * s)), (255, 170, 40, 255)))
    light = P.vertical_gradient(W, W, [(0, (255, 244, 190, 255)), (0.55, (255, 204, 92, 255)),
                                       (1, (240, 140, 30, 255))])
    P.fill_mask(img, opening, light)
    # bright core and a four-pointed sparkle
    core = P.soft_ellipse_mask(W, W, (22 * s, 20 * s, 42 * s, 44 * s), 5 * s)
    img.alpha_composite(P.tint(core, (255, 250, 232, 255)))
    cx, cy = 32 * s, 32 * s
    for ang in (0, 90, 180, 270):
        a = math.radians(ang)
        tip = (cx + math.cos(a) * 17 * s, cy + math.sin(a) * 17 * s)
        l = (cx + math.cos(a + 1.57) * 2.8 * s, cy + math.sin(a + 1.57) * 2.8 * s)
        r = (cx + math.cos(a - 1.57) * 2.8 * s, cy + math.sin(a - 1.57) * 2.8 * s)
        d.polygon([tip, l, r], fill=(255, 252, 240, 255))
    # keystone and threshold in the frame
    d.polygon([(28 * s, 2 * s), (36 * s, 2 * s), (34 * s, 8 * s), (30 * s, 8 * s)], fill=(130, 120, 126, 255))
    d.rectangle((8 * s, 60 * s, 56 * s, 64 * s), fill=(120, 88, 40, 255))
    return P.shrink(img, (64, 64))


def no_pure_white(img):
    """mapchip's key is opaque white: pull every pixel just below it."""
    r, g, b, a = img.split()
    cap = lambda v: min(v, 250)
    return Image.merge("RGBA", (r.point(cap), g.point(cap), b.point(cap), a))


def mapchip():
    img = P.canvas(128, 64)
    img.paste(wall_cell(), (0, 0))
    img.paste(goal_cell(), (64, 0))
    return no_pure_white(img)


def field2():
    """The backdrop under the floor; the game multiplies it to black, so it
    is only a small dark tile."""
    img = P.canvas(64, 64, (14, 14, 20, 255))
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, 63, 0), fill=(8, 8, 12, 255))
    d.rectangle((0, 0, 0, 63), fill=(8, 8, 12, 255))
    return img


def fade():
    return P.canvas(1280, 720, (0, 0, 0, 255))


# ---------------------------------------------------------------- key caps

ARROWS = {
    "Up": [(32, 16), (46, 32), (37, 32), (37, 46), (27, 46), (27, 32), (18, 32)],
}


def arrow_points(direction):
    pts = ARROWS["Up"]
    turns = {"Up": 0, "Right": 1, "Down": 2, "Left": 3}[direction]
    for _ in range(turns):                # quarter turn clockwise about (32, 31)
        pts = [(32 - (y - 31), 31 + (x - 32)) for x, y in pts]
    return pts


def key_cap(direction):
    s = 8
    W = 64 * s
    img = P.canvas(W, W, (0, 0, 0, 255))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((4 * s, 5 * s, 60 * s, 61 * s), radius=10 * s, fill=(92, 96, 112, 255))   # skirt
    d.rounded_rectangle((4 * s, 3 * s, 60 * s, 57 * s), radius=10 * s, fill=(150, 156, 172, 255))
    face = Image.new("L", (W, W), 0)
    ImageDraw.Draw(face).rounded_rectangle((9 * s, 6 * s, 55 * s, 50 * s), radius=8 * s, fill=255)
    P.fill_mask(img, face, P.vertical_gradient(W, W, [(0, (244, 246, 250, 255)), (1, (196, 200, 214, 255))]))
    pts = [(x * s, y * s) for x, y in arrow_points(direction)]
    d.polygon([(x, y + 1.2 * s) for x, y in pts], fill=(250, 252, 255, 255))   # engraved lip
    d.polygon(pts, fill=(44, 52, 78, 255))
    out = P.shrink(img, (64, 64)).convert("RGB").convert("RGBA")
    return out


# ---------------------------------------------------------------- digits

def digit_strip():
    img = P.canvas(704, 64)
    fnt = P.font(P.SANS_BOLD, 56)
    for cell in range(11):
        ch = ":" if cell == 10 else str(cell)
        layer = P.canvas(64, 64)
        # the game lifts the separator 4 px; drawing it 4 px lower keeps it centred on the digits
        cy = 33 + (4 if cell == 10 else 0)
        P.fancy_text(layer, (32, cy), ch, fnt, (255, 255, 255, 255), (170, 214, 255, 255),
                     outline=(8, 14, 36, 255), outline_width=4,
                     shadow=(2, 2, 1.5, (0, 0, 0, 150)))
        img.paste(layer, (64 * cell, 0))
    return img


def numbers():
    """Stage numbers 1-6, all the same height, each squeezed into its rectangle."""
    img = P.canvas(475, 100)
    glyphs = []
    for n in range(1, 7):
        big = P.canvas(400, 400)
        P.fancy_text(big, (200, 200), str(n), P.font(P.SERIF_BOLD, 300), GOLD_HI, GOLD_LO,
                     outline=(40, 20, 6, 255), outline_width=14)
        glyphs.append(big.crop(big.getbbox()))
    tallest = max(g.height for g in glyphs)
    for glyph, (x0, y0, x1, y1) in zip(glyphs, NUMBER_RECTS):
        w, h = x1 - x0, y1 - y0
        scale = (h - 8) / tallest
        gw = min(w - 4, int(glyph.width * scale))
        gh = int(glyph.height * scale)
        glyph = glyph.convert("RGBa").resize((gw, gh), Image.Resampling.LANCZOS).convert("RGBA")
        cell = P.canvas(w, h)
        cell.alpha_composite(glyph, ((w - gw) // 2, (h - gh) // 2))
        img.paste(cell, (x0, y0))
    return img


# ---------------------------------------------------------------- screens

def starfield(w, h, seed, count, region=None):
    layer = P.canvas(w, h)
    d = ImageDraw.Draw(layer)
    rng = XorShift32(seed)
    for _ in range(count):
        x, y = rng.randrange(w), rng.randrange(h)
        if region and not region(x, y):
            continue
        b = 120 + rng.randrange(120)
        r = rng.choice((0, 0, 0, 1))
        d.ellipse((x - r, y - r, x + r, y + r), fill=(b, b, min(255, b + 30), 255))
    return layer


def night_backdrop(w, h, maze_seed, maze_alpha=46):
    img = P.vertical_gradient(w, h, [(0, NIGHT_TOP), (0.55, NIGHT_MID), (1, NIGHT_LOW)])
    maze = P.maze_pattern(w, h, 32, maze_seed, (70, 84, 150, maze_alpha))
    # the maze shows towards the bottom and the sides, fading out near the middle top
    fadem = P.vertical_gradient(w, h, [(0, (40,)), (0.45, (120,)), (1, (255,))], mode="L")
    img.alpha_composite(P.multiply_alpha(maze, fadem))
    return img


def vignette(img, strength=200):
    w, h = img.size
    inner = P.soft_ellipse_mask(w, h, (-w * 0.15, -h * 0.2, w * 1.15, h * 1.2), 120)
    dark = ImageChops.invert(inner).point(lambda v: v * strength // 255)
    img.alpha_composite(P.tint(dark, (0, 0, 0, 255)))
    return img


def ornament_line(img, cx, cy, half, gap, color=GOLD_LINE):
    """Two gold rules with diamond ends either side of a centred text; `gap`
    is half the text's width plus a margin."""
    d = ImageDraw.Draw(img)
    for sign in (-1, 1):
        x0 = cx + sign * gap
        x1 = cx + sign * (gap + half)
        d.line((x0, cy, x1, cy), fill=color, width=2)
        d.polygon([(x0, cy - 5), (x0 + sign * 6, cy), (x0, cy + 5), (x0 - sign * 6, cy)], fill=color)


def footprint_trail(img, start, end, bend, steps, rgb, alpha_from, alpha_to, size=100):
    """Single prints, left and right in turn, along a gentle curve."""
    sprites = [soft_sprite(shoe_mask(128, 4, 64, 64, mirror), rgb) for mirror in (False, True)]
    (x0, y0), (x1, y1) = start, end
    for i in range(steps):
        t = i / max(1, steps - 1)
        # quadratic curve bowed by `bend` pixels
        mx, my = (x0 + x1) / 2 - (y1 - y0) * bend, (y0 + y1) / 2 + (x1 - x0) * bend
        x = (1 - t) ** 2 * x0 + 2 * (1 - t) * t * mx + t * t * x1
        y = (1 - t) ** 2 * y0 + 2 * (1 - t) * t * my + t * t * y1
        dx = 2 * (1 - t) * (mx - x0) + 2 * t * (x1 - mx)
        dy = 2 * (1 - t) * (my - y0) + 2 * t * (y1 - my)
        ang = math.degrees(math.atan2(dx, -dy))      # 0 = walking up the picture
        side = -1 if i % 2 == 0 else 1
        n = math.hypot(dx, dy) or 1
        px, py = x - side * 12 * dy / n, y + side * 12 * dx / n
        spr = sprites[0 if side < 0 else 1].resize((size, size), Image.Resampling.LANCZOS)
        spr = spr.rotate(-ang, resample=Image.Resampling.BICUBIC, expand=True)
        a = alpha_from + (alpha_to - alpha_from) * t
        spr = P.multiply_alpha(spr, Image.new("L", spr.size, int(a)))
        img.alpha_composite(spr, (int(px - spr.width / 2), int(py - spr.height / 2)))


def title():
    w, h = 1280, 720
    img = night_backdrop(w, h, 9001)
    img.alpha_composite(starfield(w, h, 42, 260, lambda x, y: y < 330))
    # a warm door-light behind the name
    glow = P.soft_ellipse_mask(w, h, (260, 90, 1020, 420), 90)
    img.alpha_composite(P.tint(glow, (150, 80, 170, 120)))
    glow2 = P.soft_ellipse_mask(w, h, (470, 150, 810, 360), 60)
    img.alpha_composite(P.tint(glow2, (255, 170, 80, 70)))
    # footsteps walking in from the lower left towards the banner
    footprint_trail(img, (40, 760), (320, 570), 0.15, 8, STEP_BLUE, 30, 190)
    footprint_trail(img, (960, 570), (1240, 760), 0.15, 8, STEP_BLUE, 190, 30)
    # keep the banner's place calm: a soft dark band behind it
    band = P.soft_ellipse_mask(w, h, (330, 585, 950, 680), 18)
    img.alpha_composite(P.tint(band, (4, 4, 12, 200)))
    vignette(img, 170)

    P.fancy_text(img, (640, 250), "KELDORAIN", P.font(P.SERIF_BOLD, 136), GOLD_HI, GOLD_LO,
                 outline=(36, 18, 4, 255), outline_width=5, glow_color=(255, 170, 60, 150),
                 glow_radius=22, spacing=10, shadow=(6, 8, 6, (0, 0, 0, 200)))
    P.fancy_text(img, (640, 372), "a maze of fading footsteps", P.font(P.SERIF_ITALIC, 34),
                 (220, 230, 255, 255), (160, 180, 230, 255), outline_width=0, spacing=2,
                 shadow=(2, 2, 3, (0, 0, 0, 200)))
    ornament_line(img, 640, 372, 150, 285)
    hint = "ARROW KEYS walk  ·  SPACE in a stage: back to the stage select  ·  K title  ·  ESC quit"
    P.fancy_text(img, (640, 700), hint, P.font(P.SANS, 17), (150, 160, 190, 255), (130, 140, 170, 255),
                 outline_width=0)
    return img.convert("RGB").convert("RGBA")


def banner():
    w, h = 490, 64
    s = 2
    img = P.canvas(w * s, h * s)
    # a dark glassy strip whose ends melt away
    strip = P.horizontal_gradient(w * s, h * s, [(0, (12, 10, 30, 0)), (0.16, (12, 10, 30, 215)),
                                                 (0.84, (12, 10, 30, 215)), (1, (12, 10, 30, 0))])
    img.alpha_composite(strip)
    lines = P.horizontal_gradient(w * s, h * s, [(0, GOLD_LINE[:3] + (0,)), (0.2, GOLD_LINE),
                                                 (0.8, GOLD_LINE), (1, GOLD_LINE[:3] + (0,))])
    m = Image.new("L", (w * s, h * s), 0)
    md = ImageDraw.Draw(m)
    md.rectangle((0, 5 * s, w * s, 6 * s), fill=255)
    md.rectangle((0, (h - 7) * s, w * s, (h - 6) * s), fill=255)
    P.fill_mask(img, m, lines)
    P.fancy_text(img, (w * s // 2, h * s // 2 + 1), "PRESS ENTER", P.font(P.SANS_BOLD, 30 * s),
                 (255, 246, 214, 255), (240, 196, 110, 255), outline=(40, 24, 6, 255),
                 outline_width=2 * s, glow_color=(255, 180, 70, 120), glow_radius=8 * s,
                 spacing=6 * s)
    d = ImageDraw.Draw(img)
    for cx in (62 * s, (w - 62) * s):
        cy = h * s // 2
        r = 7 * s
        d.polygon([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)], fill=(236, 186, 96, 255))
        r = 3 * s
        d.polygon([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)], fill=(60, 36, 10, 255))
    return P.shrink(img, (w, h))


STAGE_NAMES = ["THE GATEHOUSE", "LANTERN ROW", "THE CRYPTS",
               "MIRROR HALLS", "THE DEEP STAIR", "HEART OF KELDORAIN"]


def medallion(img, cx, cy, r):
    s = 4
    W = (r + 12) * 2 * s
    m = P.canvas(W, W)
    d = ImageDraw.Draw(m)
    c = W // 2
    sh = P.soft_ellipse_mask(W, W, (c - (r + 6) * s, c - (r + 2) * s, c + (r + 6) * s, c + (r + 10) * s), 5 * s)
    m.alpha_composite(P.tint(sh, (0, 0, 0, 170)))
    d.ellipse((c - r * s, c - r * s, c + r * s, c + r * s), fill=(120, 78, 26, 255))
    ring = Image.new("L", (W, W), 0)
    ImageDraw.Draw(ring).ellipse((c - (r - 2) * s, c - (r - 2) * s, c + (r - 2) * s, c + (r - 2) * s), fill=255)
    P.fill_mask(m, ring, P.vertical_gradient(W, W, [(0, (250, 220, 140, 255)), (1, (150, 90, 30, 255))]))
    inner = r - 10
    d.ellipse((c - inner * s, c - inner * s, c + inner * s, c + inner * s), fill=(60, 34, 12, 255))
    disc = Image.new("L", (W, W), 0)
    ImageDraw.Draw(disc).ellipse((c - (inner - 3) * s, c - (inner - 3) * s,
                                  c + (inner - 3) * s, c + (inner - 3) * s), fill=255)
    P.fill_mask(m, disc, P.vertical_gradient(W, W, [(0, (22, 26, 58, 255)), (1, (46, 30, 70, 255))]))
    hl = P.soft_ellipse_mask(W, W, (c - 40 * s, c - (inner - 4) * s, c + 40 * s, c - 10 * s), 8 * s)
    m.alpha_composite(P.tint(hl, (140, 160, 255, 50)))
    m = P.shrink(m, (W // s, W // s))
    img.alpha_composite(m, (cx - W // s // 2, cy - W // s // 2))


def pips(img, cx, cy, filled, total=6):
    d = ImageDraw.Draw(img)
    gap = 20
    x0 = cx - gap * (total - 1) / 2
    for i in range(total):
        x = x0 + i * gap
        r = 6
        col = (250, 200, 90, 255) if i < filled else (70, 70, 100, 255)
        d.polygon([(x, cy - r), (x + r, cy), (x, cy + r), (x - r, cy)], fill=col)


def stage_select():
    w, h = 1280, 720
    img = night_backdrop(w, h, 7331, maze_alpha=40)
    # no star where a stage's best time and steps are drawn
    rows = [(x, y) for x in (197, 517, 519, 837) for y in (248, 608)]
    img.alpha_composite(starfield(w, h, 99, 160, lambda sx, sy: not any(
        x - 2 <= sx < x + 258 and y - 2 <= sy < y + 66 for x, y in rows)))
    vignette(img, 160)
    label = P.font(P.SANS_CONDENSED_BOLD, 22)
    for n, ((x, y), (x0, y0, x1, y1)) in enumerate(zip(NUMBER_SCREEN, NUMBER_RECTS), start=1):
        cx = x + (x1 - x0) // 2
        cy = y + (y1 - y0) // 2
        medallion(img, cx, cy, 78)
        P.fancy_text(img, (cx, cy + 100), STAGE_NAMES[n - 1], label, (230, 236, 255, 255),
                     (170, 184, 230, 255), outline=(6, 6, 20, 255), outline_width=2, spacing=2)
        pips(img, cx, cy + 130, n)
    # low enough to leave the upper row's best steps clear
    P.fancy_text(img, (640, 344), "CHOOSE YOUR PATH", P.font(P.SERIF_BOLD, 44), GOLD_HI, GOLD_LO,
                 outline=(30, 16, 4, 255), outline_width=3, glow_color=(255, 160, 60, 90),
                 glow_radius=12, spacing=6)
    ornament_line(img, 640, 344, 110, 345)
    hint = "←  →  ↑  ↓  choose      ENTER  start      K  title"
    P.fancy_text(img, (640, 690), hint, P.font(P.SANS_BOLD, 20), (190, 200, 230, 255),
                 (150, 160, 200, 255), outline=(0, 0, 0, 255), outline_width=2, spacing=1)
    return img.convert("RGB").convert("RGBA")


def hourglass_icon(img, cx, cy, scale=1.0):
    s = 4
    W = 64 * s
    m = P.canvas(W, W)
    d = ImageDraw.Draw(m)
    col = (236, 190, 100, 255)
    d.rectangle((12 * s, 6 * s, 52 * s, 11 * s), fill=col)
    d.rectangle((12 * s, 53 * s, 52 * s, 58 * s), fill=col)
    d.polygon([(17 * s, 12 * s), (47 * s, 12 * s), (34 * s, 32 * s), (47 * s, 52 * s),
               (17 * s, 52 * s), (30 * s, 32 * s)], fill=(190, 210, 240, 255))
    d.polygon([(22 * s, 16 * s), (42 * s, 16 * s), (32 * s, 28 * s)], fill=(250, 214, 130, 255))
    d.polygon([(32 * s, 38 * s), (44 * s, 50 * s), (20 * s, 50 * s)], fill=(250, 214, 130, 255))
    size = int(64 * scale)
    m = P.shrink(m, (size, size))
    img.alpha_composite(m, (int(cx - size / 2), int(cy - size / 2)))


def result():
    w, h = 1280, 720
    img = P.vertical_gradient(w, h, [(0, (34, 18, 30, 255)), (0.5, (18, 16, 44, 255)), (1, (8, 8, 22, 255))])
    maze = P.maze_pattern(w, h, 32, 4242, (90, 80, 150, 34))
    img.alpha_composite(maze)
    rays = P.canvas(w, h)
    rd = ImageDraw.Draw(rays)
    for k in range(-7, 8):
        a = math.radians(90 + k * 11)
        x2, y2 = 640 + math.cos(a) * 1400, -40 + math.sin(a) * 1400
        spread = 0.035
        x3, y3 = 640 + math.cos(a + spread) * 1400, -40 + math.sin(a + spread) * 1400
        rd.polygon([(640, -40), (x2, y2), (x3, y3)], fill=(255, 200, 120, 26))
    img.alpha_composite(rays.filter(ImageFilter.GaussianBlur(6)))
    glow = P.soft_ellipse_mask(w, h, (340, -120, 940, 300), 80)
    img.alpha_composite(P.tint(glow, (255, 180, 90, 110)))
    vignette(img, 150)

    P.fancy_text(img, (640, 140), "STAGE CLEAR", P.font(P.SERIF_BOLD, 96), GOLD_HI, GOLD_LO,
                 outline=(36, 18, 4, 255), outline_width=4, glow_color=(255, 170, 60, 150),
                 glow_radius=18, spacing=8, shadow=(4, 6, 5, (0, 0, 0, 200)))
    P.fancy_text(img, (640, 225), "the door swings open", P.font(P.SERIF_ITALIC, 28),
                 (220, 226, 255, 255), (170, 184, 230, 255), outline_width=0, spacing=1)
    ornament_line(img, 640, 225, 140, 185)

    # the record panel; digits land on its right part (x 616..1192)
    panel = P.canvas(w, h)
    pd = ImageDraw.Draw(panel)
    pd.rounded_rectangle((300, 292, 1228, 556), radius=22, fill=(6, 8, 24, 200),
                         outline=(200, 150, 70, 255), width=2)
    pd.line((330, 424, 1198, 424), fill=(200, 150, 70, 110), width=1)
    img.alpha_composite(panel)
    lab = P.font(P.SERIF_BOLD, 50)
    P.fancy_text(img, (592, 362), "TIME", lab, (240, 240, 255, 255), (180, 196, 240, 255),
                 outline=(4, 4, 16, 255), outline_width=3, spacing=4, anchor="rm")
    P.fancy_text(img, (592, 492), "STEPS", lab, (240, 240, 255, 255), (180, 196, 240, 255),
                 outline=(4, 4, 16, 255), outline_width=3, spacing=4, anchor="rm")
    hourglass_icon(img, 352, 362, 0.9)
    prints = soft_sprite(footprint_pair_mask(128), STEP_BLUE)
    prints = prints.resize((76, 76), Image.Resampling.LANCZOS)
    img.alpha_composite(prints, (314, 454))
    # keep the banner's place calm
    band = P.soft_ellipse_mask(w, h, (330, 585, 950, 680), 18)
    img.alpha_composite(P.tint(band, (2, 2, 8, 170)))
    return img.convert("RGB").convert("RGBA")


# ---------------------------------------------------------------- table

def build_all():
    """File name -> image, for every texture of the game."""
    return {
        "Title.png": title(),
        "pTex.png": ptex(),
        "mapchip.png": mapchip(),
        "stamp.png": stamp(),
        "field2.png": field2(),
        "banner.png": banner(),
        "Fade.png": fade(),
        "stageSelect.png": stage_select(),
        "No.png": numbers(),
        "RightKey.png": key_cap("Right"),
        "LeftKey.png": key_cap("Left"),
        "UpKey.png": key_cap("Up"),
        "DownKey.png": key_cap("Down"),
        "time.png": digit_strip(),
        "result.png": result(),
    }
