#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs: a few small maps and WAV files of
our own, and the RIFF cases readers are known to get wrong. Run it from the
repository root after changing it; the seeds are checked in."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    with open(os.path.join(HERE, target, "seeds", name), "wb") as f:
        f.write(data)


def maps():
    write("map", "small", b"0000\n0110\n0120\n0000\n")
    write("map", "crlf", b"0000\r\n0120\r\n0000")
    write("map", "ctrl_z", b"0101\n01\x1a20\n1111\n")
    write("map", "long_lines", (b"1" * 80 + b"\n") * 3)
    write("map", "many_lines", b"01\n" * 70)
    write("map", "odd_bytes", b"0 2\r\x80\xff\t\n\r\r\n")
    write("map", "empty", b"")


def chunk(cid, body, pad=True):
    data = cid + struct.pack("<I", len(body)) + body
    return data + (b"\0" if pad and len(body) % 2 else b"")


def riff(*chunks, size=None):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body) if size is None else size) + body


def fmt(tag=1, channels=1, rate=22050, bits=16, extra=None):
    align = channels * bits // 8
    head = struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits)
    return head if extra is None else head + struct.pack("<H", len(extra)) + extra


def wavs():
    samples = struct.pack("<8h", 0, 1000, 2000, 1000, 0, -1000, -2000, -1000)
    write("wav", "pcm", riff(chunk(b"fmt ", fmt()), chunk(b"data", samples)))
    write("wav", "data_first", riff(chunk(b"data", samples), chunk(b"fmt ", fmt())))
    write("wav", "list_before_fmt", riff(chunk(b"LIST", b"INFOabc"),
                                         chunk(b"fmt ", fmt()),
                                         chunk(b"data", samples)))
    write("wav", "adpcm_extra", riff(chunk(b"fmt ", fmt(2, 1, 22050, 4, b"\x01\x02")),
                                     chunk(b"data", b"\x12\x34")))
    # The RIFF cases: sizes that overflow 32 bits ...
    write("wav", "riff_size_max", riff(chunk(b"fmt ", fmt()),
                                       chunk(b"data", samples), size=0xFFFFFFFF))
    write("wav", "chunk_size_wraps", riff(b"JUNK" + struct.pack("<I", 0xFFFFFFFE),
                                          chunk(b"fmt ", fmt())))
    # ... an odd chunk without its pad byte ...
    write("wav", "odd_no_pad", riff(chunk(b"LIST", b"abc", pad=False),
                                    chunk(b"fmt ", fmt()), chunk(b"data", samples)))
    # ... "fmt " of 0 and of fewer than 16 bytes ...
    write("wav", "fmt_empty", riff(chunk(b"fmt ", b""), chunk(b"data", samples)))
    write("wav", "fmt_15", riff(chunk(b"fmt ", fmt()[:15]), chunk(b"data", samples)))
    # ... an extra-byte count beyond the chunk ...
    write("wav", "extra_beyond_chunk",
          riff(b"fmt " + struct.pack("<I", 18) + fmt(2)[:16] + b"\xff\xff",
               chunk(b"data", samples)))
    write("wav", "extra_short_chunk", riff(chunk(b"fmt ", fmt(2)[:16]),
                                           chunk(b"data", samples)))
    # ... a data size of 0xFFFFFFFF ...
    write("wav", "data_size_max", riff(chunk(b"fmt ", fmt()),
                                       b"data" + struct.pack("<I", 0xFFFFFFFF) + samples))
    # ... and thousands of tiny chunks before the ones that matter.
    write("wav", "tiny_chunks", riff(*([chunk(b"junk", b"")] * 3000),
                                     chunk(b"fmt ", fmt()), chunk(b"data", samples)))
    write("wav", "not_riff", b"RIFX" + b"\0" * 40)
    write("wav", "empty", b"")


def png(width, height, colour_type, depth, rows, palette=None):
    def part(kind, body):
        crc = zlib.crc32(kind + body) & 0xFFFFFFFF
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)
    raw = b"".join(b"\0" + row for row in rows)
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + part(b"IHDR", ihdr) +
            (part(b"PLTE", palette) if palette else b"") +
            part(b"IDAT", zlib.compress(raw)) + part(b"IEND", b""))


def textures():
    white, black, clear = b"\xff\xff\xff\xff", b"\0\0\0\xff", b"\xff\xff\xff\0"
    write("texture", "rgba_2x2", png(2, 2, 6, 8, [white + black, clear + white]))
    write("texture", "rgb_3x5", png(3, 5, 2, 8, [b"\x10\x20\x30" * 3] * 5))
    write("texture", "palette_4x1", png(4, 1, 3, 8, [b"\0\1\0\1"],
                                        palette=b"\0\0\0\xff\xff\xff"))
    write("texture", "grey_1bit_8x2", png(8, 2, 0, 1, [b"\xaa", b"\x55"]))
    write("texture", "wide_300x1", png(300, 1, 6, 8, [white * 300]))
    # Sizes a replaced file may declare: far more than its data holds.
    write("texture", "declares_huge", png(100000, 100000, 6, 8, [white]))
    # A whole picture one texel wider than any backend keeps, its length
    # picking a request for the file's own size (the target picks by length).
    write("texture", "wide_4097x2", png(4097, 2, 6, 8, [white * 4097] * 2))
    write("texture", "declares_zero", png(0, 0, 6, 8, []))
    whole = png(2, 2, 6, 8, [white + black, clear + white])
    write("texture", "truncated", whole[: len(whole) // 2])
    write("texture", "not_png", b"BM" + b"\0" * 60)
    write("texture", "empty", b"")


def records():
    head = b"KELDORAIN records 1\n"
    write("records", "whole", head + b"stage 0 3725 42\nstage 6 59 12345\nend\n")
    write("records", "later_version", b"KELDORAIN records 3\nplayer x\nstage 2 10 3 more\n"
          b"stage 2 20 4\nstage 9 5 5\nend\n")
    write("records", "crlf", b"KELDORAIN records 1\r\nstage 1 60 7\r\nend\r\n")
    write("records", "cut_short", head + b"stage 1 60 7\nen")
    write("records", "after_end", head + b"end\nstage 1 1 1\n")
    write("records", "big_numbers", head + b"stage 1 2147483647 2147483648\nstage 2 0 0\nend")
    write("records", "empty", b"")


def varint(v):
    out = b""
    while v >= 0x80:
        out += bytes([(v & 0x7F) | 0x80])
        v >>= 7
    return out + bytes([v])


def zigzag(v):
    return varint(-2 * v - 1 if v < 0 else 2 * v)


def ghost_path(stage, updates, steps, runs, x=640, y=360):
    """runs: (facing, frame, move, count), move 0-4 or (dx, dy)."""
    data = b"KDGH\x01" + bytes([stage]) + varint(updates) + varint(steps)
    data += zigzag(x) + zigzag(y)
    for facing, frame, move, count in runs:
        if isinstance(move, tuple):
            data += bytes([facing | frame << 2 | 15 << 4]) + zigzag(move[0]) + zigzag(move[1])
        else:
            data += bytes([facing | frame << 2 | move << 4])
        data += varint(count)
    return data


def ghosts():
    walk = [(0, 0, 0, 1), (1, 1, 4, 25), (1, 2, 4, 25), (0, 2, 1, 4), (0, 2, (0, -4), 1),
            (0, 0, 0, 40), (3, 1, 3, 10)]
    whole = ghost_path(2, 105, 3, walk)
    write("ghost", "whole", whole)
    write("ghost", "standing", ghost_path(0, 299, 0, [(0, 0, 0, 300)]))
    write("ghost", "split_runs", ghost_path(1, 9, 0, [(0, 0, 0, 1), (2, 0, 2, 4), (2, 0, 2, 5)]))
    write("ghost", "cut_short", whole[:-2])
    write("ghost", "after_runs", whole + b"\x00\x01")
    write("ghost", "first_moves", ghost_path(0, 0, 0, [(0, 0, 4, 1)]))
    write("ghost", "off_the_field", ghost_path(0, 1, 0, [(0, 0, 0, 1), (0, 0, ((1 << 20), 0), 1)]))
    write("ghost", "long_numbers", b"KDGH\x01\x00\x82\x80\x80\x80\x00\x00\x80\x0a\xd0\x05\x00\x01")
    write("ghost", "empty", b"")


if __name__ == "__main__":
    maps()
    wavs()
    records()
    ghosts()
    textures()
