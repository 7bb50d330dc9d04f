"""Drawing helpers shared by the texture painters (Pillow only).

Shapes are drawn large and scaled down with a box filter, which gives clean
anti-aliased edges from Pillow's plain ImageDraw.  Scaling goes through
premultiplied alpha so transparent surroundings never bleed into edges.
"""

import os

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

from .prng import XorShift32

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
SERIF_BOLD = "DejaVuSerif-Bold.ttf"
SERIF_ITALIC = "DejaVuSerif-Italic.ttf"
SANS = "DejaVuSans.ttf"
SANS_BOLD = "DejaVuSans-Bold.ttf"
SANS_LIGHT = "DejaVuSans-ExtraLight.ttf"
SANS_CONDENSED_BOLD = "DejaVuSansCondensed-Bold.ttf"
MONO_BOLD = "DejaVuSansMono-Bold.ttf"


def font(name, size):
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size)


def shrink(img, size):
    """Box-filter an RGBA image down to `size` without dark/white fringes."""
    return img.convert("RGBa").resize(size, Image.Resampling.BOX).convert("RGBA")


def canvas(w, h, color=(0, 0, 0, 0)):
    return Image.new("RGBA", (w, h), color)


def vertical_gradient(w, h, stops, mode="RGBA"):
    """stops: list of (position 0..1, colour tuple); linear between them."""
    col = Image.new(mode, (1, h))
    px = col.load()
    for y in range(h):
        t = y / max(1, h - 1)
        for i in range(len(stops) - 1):
            p0, c0 = stops[i]
            p1, c1 = stops[i + 1]
            if t <= p1 or i == len(stops) - 2:
                f = 0.0 if p1 == p0 else min(1.0, max(0.0, (t - p0) / (p1 - p0)))
                px[0, y] = tuple(int(round(a + (b - a) * f)) for a, b in zip(c0, c1))
                break
    return col.resize((w, h), Image.Resampling.NEAREST)


def horizontal_gradient(w, h, stops, mode="RGBA"):
    return vertical_gradient(h, w, stops, mode).transpose(Image.Transpose.TRANSPOSE)


def soft_ellipse_mask(w, h, box, blur, value=255):
    """An 'L' mask with a blurred filled ellipse: a cheap radial falloff."""
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).ellipse(box, fill=value)
    if blur:
        m = m.filter(ImageFilter.GaussianBlur(blur))
    return m


def solid(w, h, color):
    return Image.new("RGBA", (w, h), color)


def tint(mask, color):
    """An RGBA layer of one colour whose alpha is `mask` (scaled by colour alpha)."""
    layer = Image.new("RGBA", mask.size, color[:3] + (0,))
    a = mask if len(color) < 4 or color[3] == 255 else mask.point(lambda v: v * color[3] // 255)
    layer.putalpha(a)
    return layer


def over(base, layer, xy=(0, 0)):
    """Alpha-composite `layer` onto `base` in place at `xy`."""
    base.alpha_composite(layer, dest=xy)
    return base


def noise(w, h, cell, seed, lo=0, hi=255):
    """Smooth value noise: random values on a coarse grid, bicubic upscaled."""
    rng = XorShift32(seed)
    gw, gh = w // cell + 3, h // cell + 3
    small = Image.new("L", (gw, gh))
    small.putdata([lo + rng.randrange(hi - lo + 1) for _ in range(gw * gh)])
    big = small.resize((gw * cell, gh * cell), Image.Resampling.BICUBIC)
    return big.crop((cell, cell, cell + w, cell + h))


def text_mask(size, xy, text, fnt, anchor="mm", spacing=0, stroke=0):
    """'L' mask of text; `spacing` adds pixels between letters."""
    m = Image.new("L", size, 0)
    d = ImageDraw.Draw(m)
    if spacing == 0:
        d.text(xy, text, font=fnt, fill=255, anchor=anchor, stroke_width=stroke,
               stroke_fill=255)
        return m
    widths = [fnt.getlength(ch) for ch in text]
    total = sum(widths) + spacing * (len(text) - 1)
    x, y = xy
    if anchor[0] == "m":
        x -= total / 2
    elif anchor[0] == "r":
        x -= total
    for ch, wch in zip(text, widths):
        d.text((x, y), ch, font=fnt, fill=255, anchor="l" + anchor[1],
               stroke_width=stroke, stroke_fill=255)
        x += wch + spacing
    return m


def fill_mask(base, mask, fill):
    """Composite `fill` (a colour, or an RGBA image of base's size) through mask."""
    if isinstance(fill, tuple):
        base.alpha_composite(tint(mask, fill))
    else:
        layer = fill.copy()
        alpha = ImageChops.multiply(layer.getchannel("A"), mask)
        layer.putalpha(alpha)
        base.alpha_composite(layer)
    return base


def glow(base, mask, radius, color, passes=1):
    blurred = mask.filter(ImageFilter.GaussianBlur(radius))
    for _ in range(passes):
        base.alpha_composite(tint(blurred, color))
    return base


def fancy_text(base, xy, text, fnt, top, bottom, outline=(20, 12, 4, 255),
               outline_width=3, glow_color=None, glow_radius=0, spacing=0,
               anchor="mm", shadow=None):
    """Gradient-filled text with an outline, an optional glow and drop shadow."""
    w, h = base.size
    body = text_mask((w, h), xy, text, fnt, anchor, spacing)
    if outline_width:
        ring = text_mask((w, h), xy, text, fnt, anchor, spacing, stroke=outline_width)
    else:
        ring = body
    box = body.getbbox() or (0, 0, w, h)
    if shadow:
        dx, dy, blur, color = shadow
        sh = ImageChops.offset(ring, dx, dy).filter(ImageFilter.GaussianBlur(blur))
        base.alpha_composite(tint(sh, color))
    if glow_color:
        glow(base, ring, glow_radius, glow_color)
    if outline_width:
        base.alpha_composite(tint(ring, outline))
    grad = canvas(w, h)
    gh = max(2, box[3] - box[1])
    grad.paste(vertical_gradient(w, gh, [(0, top), (1, bottom)]), (0, box[1]))
    fill_mask(base, body, grad)
    return base


def room_maze(rows, cols, seed):
    """Open cells of a simple carved maze on a (2*rows+1) x (2*cols+1) grid."""
    rng = XorShift32(seed)
    open_cells = {(1, 1)}
    stack = [(0, 0)]
    seen = {(0, 0)}
    while stack:
        r, c = stack[-1]
        opts = [(r + dr, c + dc) for dr, dc in ((-1, 0), (1, 0), (0, -1), (0, 1))
                if 0 <= r + dr < rows and 0 <= c + dc < cols and (r + dr, c + dc) not in seen]
        if not opts:
            stack.pop()
            continue
        nr, nc = rng.choice(opts)
        seen.add((nr, nc))
        stack.append((nr, nc))
        open_cells.add((2 * nr + 1, 2 * nc + 1))
        open_cells.add((r + nr + 1, c + nc + 1))
    return open_cells


def maze_pattern(w, h, cell, seed, color):
    """A layer of maze walls (blocks of `cell` px) in one colour."""
    rows = h // (2 * cell) + 2
    cols = w // (2 * cell) + 2
    opened = room_maze(rows, cols, seed)
    layer = canvas(w, h)
    d = ImageDraw.Draw(layer)
    for r in range(2 * rows + 1):
        for c in range(2 * cols + 1):
            if (r, c) not in opened:
                x, y = c * cell - cell // 2, r * cell - cell // 2
                d.rectangle((x + 1, y + 1, x + cell - 2, y + cell - 2), fill=color)
    return layer


def multiply_alpha(layer, mask):
    a = ImageChops.multiply(layer.getchannel("A"), mask)
    layer = layer.copy()
    layer.putalpha(a)
    return layer
