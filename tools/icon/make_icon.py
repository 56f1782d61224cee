#!/usr/bin/python3
"""Draws Banrei's program icons into resources/app/: a corner of a Go board with a black and a
white stone, at every size the shell asks for.

Run by hand from the repository root after changing this script, and commit what it writes:

    python3 tools/icon/make_icon.py           # writes resources/app/banrei.ico, banrei_small.ico
    python3 tools/icon/make_icon.py --check   # fails when the files differ

Plain Python (no image library): each size is drawn with 4 x 4 supersampling and stored as a
32-bit BGRA bitmap with alpha, so every byte comes from the drawing below.
"""

import argparse
import math
import os
import struct
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "resources", "app")
SAMPLES = 4

WOOD = (222, 176, 96)
WOOD_EDGE = (160, 112, 48)
LINE = (60, 40, 20)


def clamp(v):
    return max(0, min(255, int(round(v))))


def shade_stone(black, dx, dy, r):
    """Colour of a stone at offset (dx, dy) from its centre: a soft light from the upper left."""
    d = math.hypot(dx + r * 0.35, dy + r * 0.35) / (r * 1.4)
    if black:
        v = 90 - 80 * min(1.0, d)
        return (v, v, v + 4)
    v = 255 - 60 * min(1.0, d) ** 2
    return (v, v, v - 8)


def sample(size, x, y):
    """RGBA of one sample point of the icon (coordinates in pixels, 0..size)."""
    s = size
    margin = s * 0.04
    radius = s * 0.16
    # The board: a rounded square.
    inside_x = min(x - margin, s - margin - x)
    inside_y = min(y - margin, s - margin - y)
    if inside_x < 0 or inside_y < 0:
        return None
    if inside_x < radius and inside_y < radius and math.hypot(radius - inside_x, radius - inside_y) > radius:
        return None
    colour = WOOD
    if inside_x < s * 0.035 or inside_y < s * 0.035:
        colour = WOOD_EDGE
    # Grid: a corner of the board with its lines.
    lines = 4 if s < 24 else 5
    step = (s - 2 * margin) / (lines + 0.5)
    width = max(0.9, s / 40)
    for i in range(lines):
        p = margin + step * (i + 0.75)
        if abs(x - p) < width / 2 or abs(y - p) < width / 2:
            colour = LINE
    # Two stones at grid points.
    stone_r = step * 0.62 if s >= 24 else step * 0.7
    for black, gx, gy in ((True, 1, 2), (False, 2, 1)):
        cx = margin + step * (gx + 0.75)
        cy = margin + step * (gy + 0.75)
        d = math.hypot(x - cx, y - cy)
        if d <= stone_r:
            colour = shade_stone(black, x - cx, y - cy, stone_r)
            if not black and d > stone_r - max(0.8, s / 48):
                colour = (120, 120, 120)
    return colour


def draw(size):
    """BGRA rows, top row first."""
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            alpha = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = sample(size, px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    if c is None:
                        continue
                    alpha += 1
                    for k in range(3):
                        acc[k] += c[k]
            a = alpha / (SAMPLES * SAMPLES)
            if alpha:
                r, g, b = (acc[k] / alpha for k in range(3))
            else:
                r = g = b = 0
            row += bytes((clamp(b), clamp(g), clamp(r), clamp(a * 255)))
        rows.append(bytes(row))
    return rows


def icon_image(size):
    """One icon image: BITMAPINFOHEADER, the colour rows bottom-up, an empty AND mask."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(reversed(draw(size)))
    mask_row = ((size + 31) // 32) * 4
    return header + pixels + bytes(mask_row * size)


def icon_file(sizes):
    images = [icon_image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


FILES = {
    "banrei.ico": (16, 24, 32, 48, 64),
    "banrei_small.ico": (16, 20, 24),
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    os.makedirs(OUT, exist_ok=True)
    differ = False
    for name, sizes in FILES.items():
        data = icon_file(sizes)
        path = os.path.join(OUT, name)
        if args.check:
            with open(path, "rb") as f:
                if f.read() != data:
                    print(f"{name} differs from the generator's output", file=sys.stderr)
                    differ = True
            continue
        with open(path, "wb") as f:
            f.write(data)
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
