"""PNG files as the game reads them fastest: 8-bit RGBA, every row filtered
with None, Sub or Up, whichever leaves the least to compress, in one zlib
stream at level 9, and no chunk but IHDR, IDAT and IEND.

The two other filters (Average and Paeth) make decoding the large pictures
about half as slow again and gain less than they cost here; choosing per
row among the cheap three gives files smaller than a general encoder's. A
small picture may do better with one filter throughout, so that is tried
too, and the smallest file is kept. The bytes depend only on the pixels,
so every run writes the same file.
"""

import struct
import zlib

from PIL import Image, ImageChops

SIGNATURE = b"\x89PNG\r\n\x1a\n"
FILTER_NONE, FILTER_SUB, FILTER_UP = 0, 1, 2
# How far a filtered byte is from zero, read as signed: the usual measure
# of how well a row will compress.
_COST = bytes(min(b, 256 - b) for b in range(256))


def _chunk(kind, data):
    crc = zlib.crc32(kind + data) & 0xFFFFFFFF
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)


def _shifted(image, dx, dy):
    """The image moved right by dx and down by dy, transparent black where
    nothing moved in: the neighbour each filter subtracts."""
    width, height = image.size
    moved = Image.new("RGBA", image.size, (0, 0, 0, 0))
    moved.paste(image.crop((0, 0, width - dx, height - dy)), (dx, dy))
    return moved


def encode(image):
    """The bytes of a PNG file of `image`, kept as RGBA."""
    image = image.convert("RGBA")
    width, height = image.size
    stride = width * 4
    rows = {
        FILTER_NONE: image.tobytes(),
        FILTER_SUB: ImageChops.subtract_modulo(image, _shifted(image, 1, 0)).tobytes(),
        FILTER_UP: ImageChops.subtract_modulo(image, _shifted(image, 0, 1)).tobytes(),
    }
    def row(kind, y):
        return rows[kind][y * stride:(y + 1) * stride]

    def filtered(choose):
        raw = bytearray()
        for y in range(height):
            kind = choose(y)
            raw.append(kind)
            raw += row(kind, y)
        return zlib.compress(bytes(raw), 9)

    per_row = filtered(lambda y: min(
        rows, key=lambda k: (sum(row(k, y).translate(_COST)), k)))
    streams = [per_row] + [filtered(lambda y, k=k: k) for k in rows]
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (SIGNATURE + _chunk(b"IHDR", header) +
            _chunk(b"IDAT", min(streams, key=len)) + _chunk(b"IEND", b""))
