#!/usr/bin/env python3
"""Draws the board's stone cursors (resources 205-212) and writes them as .cur files.

Run by hand from the repository root; the build only compiles the committed files:
    /usr/bin/python3 tools/cursors/make_cursors.py           # rewrites resources/cursors/*.cur
    /usr/bin/python3 tools/cursors/make_cursors.py --check   # non-zero when the files differ

Each cursor is 32 x 32 with its hot spot in the middle: a shaded stone (small or large) with a
thin outline so it shows on both the wood and on stones; the second form adds a ring, which the
board uses while a move would start a new line of play.
"""
import math
import struct
import sys
from pathlib import Path

SIZE = 32
OUT = Path("resources/cursors")
CURSORS = {
    205: ("stone_black_small", "black", 9.0, False),
    206: ("stone_white_small", "white", 9.0, False),
    207: ("stone_black_large", "black", 14.5, False),
    208: ("stone_white_large", "white", 14.5, False),
    209: ("stone_black_small_ring", "black", 9.0, True),
    210: ("stone_white_small_ring", "white", 9.0, True),
    211: ("stone_black_large_ring", "black", 14.5, True),
    212: ("stone_white_large_ring", "white", 14.5, True),
}


def coverage(dist, radius):
    """Anti-aliased coverage of a pixel whose centre lies dist from the circle's centre."""
    return max(0.0, min(1.0, radius - dist + 0.5))


def pixel(colour, radius, ring, x, y):
    cx = cy = (SIZE - 1) / 2.0
    dx, dy = x - cx, y - cy
    d = math.hypot(dx, dy)
    # Stone body with a soft highlight towards the upper left.
    body = coverage(d, radius)
    light = max(0.0, 1.0 - math.hypot(dx + radius * 0.35, dy + radius * 0.35) / (radius * 1.1))
    if colour == "black":
        base = 30 + 90 * light ** 2
        rgb = (base, base, base + 4)
        edge = (200, 200, 200)
    else:
        base = 205 + 50 * light
        rgb = (base, base, base - 6)
        edge = (40, 40, 40)
    outline = coverage(d, radius) - coverage(d, radius - 1.2)
    r, g, b = (rgb[i] * (1 - outline) + edge[i] * outline for i in range(3))
    a = body * 0.85
    if ring:
        ring_cov = coverage(d, radius + 3.2) - coverage(d, radius + 1.8)
        if ring_cov > 0:
            r = r * (1 - ring_cov) + 220 * ring_cov if a else 220
            g = g * (1 - ring_cov) + 30 * ring_cov if a else 30
            b = b * (1 - ring_cov) + 30 * ring_cov if a else 30
            a = max(a, ring_cov)
    return tuple(int(round(max(0, min(255, v)))) for v in (b, g, r, a * 255))


def cursor_bytes(colour, radius, ring):
    rows = []
    for y in range(SIZE - 1, -1, -1):  # bottom-up rows
        rows.append(b"".join(struct.pack("4B", *pixel(colour, radius, ring, x, y)) for x in range(SIZE)))
    xor = b"".join(rows)
    and_mask = b"\x00" * (SIZE * SIZE // 8)  # the alpha channel decides; the mask shows everything
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    image = header + xor + and_mask
    hot = SIZE // 2
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hot, hot, len(image), 6 + 16)
    return directory + entry + image


def main():
    check = "--check" in sys.argv
    differ = False
    OUT.mkdir(parents=True, exist_ok=True)
    for _, (name, colour, radius, ring) in sorted(CURSORS.items()):
        data = cursor_bytes(colour, radius, ring)
        path = OUT / f"{name}.cur"
        if check:
            differ |= not path.exists() or path.read_bytes() != data
        else:
            path.write_bytes(data)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
