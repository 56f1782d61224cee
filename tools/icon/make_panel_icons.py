#!/usr/bin/python3
"""Draws the side panel's small icons into resources/app/: the white and the black stone of the
turn buttons and the help button's question mark.

Run by hand from the repository root after changing this script, and commit what it writes:

    python3 tools/icon/make_panel_icons.py           # writes resources/app/panel_*.ico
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


ICONS = {
    "panel_white.ico": stone(False),
    "panel_black.ico": stone(True),
    "panel_help.ico": question,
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
