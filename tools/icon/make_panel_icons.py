#!/usr/bin/python3
"""Draws the side panel's small icons into resources/app/: the white and the black stone of the
turn buttons, the help button's question mark and the record tree's row icons (a bent arrow for
branch rows, and the circle, square, triangle, cross and letter of mark rows).

Run by hand from the repository root after changing this script, and commit what it writes:

    python3 tools/icon/make_panel_icons.py           # writes resources/app/panel_*.ico, tree_*.ico
    python3 tools/icon/make_panel_icons.py --check   # fails when the files differ

Plain Python, sharing the icon file writer of make_icon.py.
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_icon  # noqa: E402


def stone(black):
    def sample(size, x, y):
        c = size / 2
        r = size * 0.44
        d = math.hypot(x - c, y - c)
        if d > r:
            return None
        colour = make_icon.shade_stone(black, x - c, y - c, r)
        if not black and d > r - max(0.8, size / 16):
            colour = (110, 110, 110)
        return colour
    return sample


def question(size, x, y):
    """A blue disc with a white question mark: an open arc, a short stem and a dot."""
    c = size / 2
    d = math.hypot(x - c, y - c)
    if d > size * 0.47:
        return None
    white = (255, 255, 255)
    pen = size * 0.085
    # The arc: a circle around (c, 0.37 size) from the left over the top to the lower right.
    ax, ay, ar = c, size * 0.37, size * 0.17
    da = math.hypot(x - ax, y - ay)
    angle = math.degrees(math.atan2(y - ay, x - ax))
    if abs(da - ar) < pen and not (90 < angle < 180):
        return white
    # The stem down from the arc's end.
    if abs(x - c) < pen and ay + ar - pen * 0.5 < y < size * 0.68:
        return white
    if math.hypot(x - c, y - size * 0.8) < pen * 1.2:
        return white
    return (40, 90, 190)


RED = (220, 30, 30)


def on_paper(inside):
    """A white square with a thin grey frame, drawing inside(size, x, y) in red over it."""
    def sample(size, x, y):
        if x < 1 or y < 1 or x > size - 1 or y > size - 1:
            return None
        if inside(size, x, y):
            return RED
        if x < 1.8 or y < 1.8 or x > size - 1.8 or y > size - 1.8:
            return (150, 150, 150)
        return (255, 255, 255)
    return sample


def ring(size, x, y):
    d = math.hypot(x - size / 2, y - size / 2)
    return abs(d - size * 0.28) < size * 0.07


def square(size, x, y):
    lo, hi, pen = size * 0.26, size * 0.74, size * 0.08
    within = lo - pen <= x <= hi + pen and lo - pen <= y <= hi + pen
    return within and not (lo + pen <= x <= hi - pen and lo + pen <= y <= hi - pen)


def triangle(size, x, y):
    # Distance to the three sides of a triangle standing on its base.
    top, base, half = size * 0.2, size * 0.78, size * 0.32
    c = size / 2
    if y > base + size * 0.05 or y < top - size * 0.05:
        return False
    if abs(y - base) < size * 0.07 and abs(x - c) < half + size * 0.04:
        return True
    slope = half / (base - top)
    edge = (y - top) * slope
    return top <= y <= base and abs(abs(x - c) - edge) < size * 0.08


def cross(size, x, y):
    u, v = x - size / 2, y - size / 2
    return abs(u) < size * 0.3 and abs(v) < size * 0.3 and (abs(u - v) < size * 0.1 or abs(u + v) < size * 0.1)


def letter_a(size, x, y):
    top, base, c = size * 0.18, size * 0.82, size / 2
    if not top <= y <= base:
        return False
    spread = (y - top) / (base - top) * size * 0.3
    leg = abs(abs(x - c) - spread) < size * 0.08
    bar = abs(y - size * 0.6) < size * 0.06 and abs(x - c) < spread
    return leg or bar


def bent_arrow(size, x, y):
    """A blue arrow going down and turning right: the line that leaves the main line."""
    blue = (30, 80, 200)
    pen = size * 0.09
    sx, turn, tip = size * 0.3, size * 0.66, size * 0.88
    if abs(x - sx) < pen and size * 0.12 <= y <= turn + pen:
        return blue
    if abs(y - turn) < pen and sx - pen <= x <= tip - size * 0.1:
        return blue
    # The head: a triangle pointing right.
    dx = tip - x
    if 0 <= dx <= size * 0.28 and abs(y - turn) <= dx * 0.8:
        return blue
    return None


ICONS = {
    "panel_white.ico": stone(False),
    "panel_black.ico": stone(True),
    "panel_help.ico": question,
    "tree_branch.ico": bent_arrow,
    "tree_circle.ico": on_paper(ring),
    "tree_square.ico": on_paper(square),
    "tree_triangle.ico": on_paper(triangle),
    "tree_cross.ico": on_paper(cross),
    "tree_letter.ico": on_paper(letter_a),
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    differ = False
    for name, sampler in ICONS.items():
        make_icon.sample = sampler
        data = make_icon.icon_file((16,))
        path = os.path.join(make_icon.OUT, name)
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
