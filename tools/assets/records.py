"""The pieces the kept records are drawn with: "record.png".  The game draws
them beside the digit strip, whose half-size cells they match."""

from . import paint as P

# Rectangles the game draws from (left, top, right, bottom).
BEST = (0, 0, 128, 32)
STEPS = (128, 0, 256, 32)
DASH = (256, 0, 320, 64)      # a digit strip cell, drawn at half size
NEW_RECORD = (0, 64, 320, 112)
NOT_SAVED = (0, 112, 320, 160)  # in NEW RECORD's place, a record not kept
SIZE = (320, 160)

LABEL_TOP = (240, 240, 255, 255)
LABEL_LOW = (180, 196, 240, 255)
GOLD_HI = (255, 240, 180, 255)
GOLD_LO = (214, 140, 44, 255)
# the label's silver dimmed toward the dusk red of a warning
ASH_HI = (236, 226, 226, 255)
ASH_LO = (176, 84, 84, 255)


def piece(rect):
    x0, y0, x1, y1 = rect
    return P.canvas(x1 - x0, y1 - y0)


def record_pieces():
    img = P.canvas(*SIZE)
    label = P.font(P.SERIF_BOLD, 24)
    best = piece(BEST)
    # set against the time to its right
    P.fancy_text(best, (124, 17), "BEST", label, LABEL_TOP, LABEL_LOW,
                 outline=(4, 4, 16, 255), outline_width=2, spacing=3, anchor="rm")
    img.paste(best, BEST[:2])
    steps = piece(STEPS)
    P.fancy_text(steps, (4, 17), "STEPS", label, LABEL_TOP, LABEL_LOW,
                 outline=(4, 4, 16, 255), outline_width=2, spacing=2, anchor="lm")
    img.paste(steps, STEPS[:2])
    # the same face and colours as the digit strip's cells
    dash = piece(DASH)
    P.fancy_text(dash, (32, 33), "–", P.font(P.SANS_BOLD, 56), (255, 255, 255, 255),
                 (170, 214, 255, 255), outline=(8, 14, 36, 255), outline_width=4,
                 shadow=(2, 2, 1.5, (0, 0, 0, 150)))
    img.paste(dash, DASH[:2])
    mark = piece(NEW_RECORD)
    P.fancy_text(mark, (160, 24), "NEW RECORD", P.font(P.SERIF_BOLD, 32), GOLD_HI, GOLD_LO,
                 outline=(36, 18, 4, 255), outline_width=3, glow_color=(255, 170, 60, 150),
                 glow_radius=6, spacing=4)
    img.paste(mark, NEW_RECORD[:2])
    lost = piece(NOT_SAVED)
    P.fancy_text(lost, (160, 24), "NOT SAVED", P.font(P.SERIF_BOLD, 32), ASH_HI, ASH_LO,
                 outline=(30, 8, 8, 255), outline_width=3, spacing=4)
    img.paste(lost, NOT_SAVED[:2])
    return img


def build_all():
    """File name -> image."""
    return {"record.png": record_pieces()}
