#!/usr/bin/python3
"""Renders Banrei's board pictures, stones and marks into resources/images/.

Run by hand from the repository root after changing this script, and commit what it writes:

    /usr/bin/python3 tools/artwork/make_artwork.py            # writes resources/images/*
    /usr/bin/python3 tools/artwork/make_artwork.py --preview  # also writes build/artwork/*.png
    /usr/bin/python3 tools/artwork/make_artwork.py --check    # fails when the files differ

It needs Debian's python3-pil and python3-numpy. The build never runs it. Every random choice
comes from a fixed seed, so a second run writes the same bytes.

The board pictures are 8-bit RGB PNG files, which the program shows exactly as stored (no gamma
correction); everything else is 8-bit RGBA PNG without a gAMA chunk. All are the program's "PNG"
resources. The board pictures are kept compressed in the executable and decoded once at load.
"""

import argparse
import math
import os
import shutil
import sys
import tempfile

import numpy as np
from PIL import Image

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "resources", "images")

# The PNG loader asks libpng for gamma correction with a screen gamma of 2.2 and, for files
# without a gAMA chunk, a file gamma of 0.5: every colour value v (0..1) reaches the screen as
# v ** (1 / 1.1). The images are stored with the inverse applied so that they show the colours
# designed here. Alpha is not touched by that correction.
LOADER_GAMMA = 1.1


# ---------------------------------------------------------------------------------------------
# Board geometry, as the program computes it.

class Board:
    """One board picture: its size, grid origin and line positions."""

    def __init__(self, name, lines, width, height, origin_x, origin_y, large):
        self.name = name
        self.lines = lines
        self.width = width
        self.height = height
        self.origin_x = origin_x
        self.origin_y = origin_y
        self.large = large
        # pictureScale of the program: sizes of marks and fonts grow with the large pictures.
        self.scale = 1.733 if large else 1.0
        max_index = lines - 1
        self.spacing_x = (width - 2 * origin_x) / max_index
        self.spacing_y = (height - 2 * origin_y) / max_index
        # Line i lies at origin + truncate(i * spacing). The exact quotient is used: it agrees
        # with a single-precision spacing multiplied in single or double precision, for every
        # line of the four pictures.
        self.xs = [origin_x + (width - 2 * origin_x) * i // max_index for i in range(lines)]
        self.ys = [origin_y + (height - 2 * origin_y) * i // max_index for i in range(lines)]
        # Lines: 1 pixel on the normal pictures, 2 on the large ones (the line's first pixel is
        # the computed position). The outer frame is twice as thick, growing outwards.
        self.line_width = 2 if large else 1
        self.frame_extra = 2 if large else 1

    def stars(self):
        """Star points as (column, row) indexes."""
        if self.lines == 19:
            return [(c, r) for c in (3, 9, 15) for r in (3, 9, 15)]
        return [(3, 3), (9, 3), (6, 6), (3, 9), (9, 9)]

    def stone_size(self, source_size):
        return int(self.spacing_x / source_size * source_size)


BOARDS = [
    # file, resource id, board
    ("board19.png", 132, Board("board19", 19, 856, 920, 23, 26, False)),
    ("board13.png", 133, Board("board13", 13, 590, 630, 23, 26, False)),
    ("board19_large.png", 188, Board("board19_large", 19, 1482, 1600, 41, 41, True)),
    ("board13_large.png", 189, Board("board13_large", 13, 1009, 1091, 41, 41, True)),
]


# ---------------------------------------------------------------------------------------------
# Helpers.

def value_noise(rng, height, width, cell_y, cell_x):
    """Smooth noise in 0..1: random values on a grid of cells, blended with smoothstep."""
    gh = int(math.ceil(height / cell_y)) + 2
    gw = int(math.ceil(width / cell_x)) + 2
    grid = rng.random((gh, gw)).astype(np.float32)
    fy = np.arange(height, dtype=np.float32) / cell_y
    fx = np.arange(width, dtype=np.float32) / cell_x
    iy = fy.astype(np.int32)
    ix = fx.astype(np.int32)
    ty = fy - iy
    tx = fx - ix
    ty = ty * ty * (3 - 2 * ty)
    tx = tx * tx * (3 - 2 * tx)
    g00 = grid[iy][:, ix]
    g01 = grid[iy][:, ix + 1]
    g10 = grid[iy + 1][:, ix]
    g11 = grid[iy + 1][:, ix + 1]
    top = g00 + (g01 - g00) * tx[None, :]
    bottom = g10 + (g11 - g10) * tx[None, :]
    return top + (bottom - top) * ty[:, None]


def blur(a, sigma):
    """Separable Gaussian blur of a 2-D float array (edges padded with zeros)."""
    if sigma <= 0:
        return a
    radius = max(1, int(math.ceil(3 * sigma)))
    t = np.arange(-radius, radius + 1, dtype=np.float64)
    k = np.exp(-0.5 * (t / sigma) ** 2)
    k /= k.sum()
    a = np.apply_along_axis(lambda row: np.convolve(row, k, mode="same"), 1, a)
    return np.apply_along_axis(lambda col: np.convolve(col, k, mode="same"), 0, a)


def disc_coverage(height, width, cx, cy, radius, soft=1.0):
    """Anti-aliased coverage (0..1) of a disc; pixel (x, y) has its centre at (x + .5, y + .5)."""
    y, x = np.mgrid[0:height, 0:width].astype(np.float64)
    d = np.hypot(x + 0.5 - cx, y + 0.5 - cy)
    return np.clip((radius - d) / soft + 0.5, 0.0, 1.0)


def to_png_rgba(rgb, alpha):
    """rgb (h, w, 3) designed colours 0..1 and alpha (h, w) 0..1 -> 8-bit RGBA image."""
    stored = np.clip(rgb, 0.0, 1.0) ** LOADER_GAMMA
    rgba = np.dstack([stored, np.clip(alpha, 0.0, 1.0)])
    rgba = np.round(rgba * 255).astype(np.uint8)
    rgba[rgba[:, :, 3] == 0] = 0  # nothing behind fully transparent pixels
    return Image.fromarray(rgba, "RGBA")


def supersampled(width, height, factor, draw):
    """Renders draw(y, x) -> (rgb, alpha) on a finer grid and averages it down (premultiplied)."""
    y, x = np.mgrid[0:height * factor, 0:width * factor].astype(np.float64)
    y = (y + 0.5) / factor
    x = (x + 0.5) / factor
    rgb, alpha = draw(y, x)
    pm = rgb * alpha[:, :, None]

    def down(a):
        s = a.shape
        return a.reshape(height, factor, width, factor, *s[2:]).mean(axis=(1, 3))

    alpha_d = down(alpha)
    pm_d = down(pm)
    rgb_d = np.where(alpha_d[:, :, None] > 0, pm_d / np.maximum(alpha_d, 1e-9)[:, :, None], 0.0)
    return rgb_d, alpha_d


# ---------------------------------------------------------------------------------------------
# The board pictures.

WOOD_LIGHT = np.array([248, 204, 120]) / 255.0
WOOD_DARK = np.array([198, 138, 64]) / 255.0
LINE_COLOUR = np.array([28, 20, 12]) / 255.0


def wood(board, seed):
    """A straight-grained light wood surface, (h, w, 3) in 0..1."""
    rng = np.random.default_rng(seed)
    h, w, k = board.height, board.width, board.scale
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)

    # The grain runs from top to bottom, slowly wandering sideways.
    warp = (14 * k * (value_noise(rng, h, w, 420 * k, 260 * k) - 0.5)
            + 4 * k * (value_noise(rng, h, w, 140 * k, 90 * k) - 0.5))
    u = x + warp

    # Growth rings: thin darker lines at irregular distances, sharp on one side.
    step = 0.25
    span = np.arange(-80 * k, w + 80 * k, step, dtype=np.float32)
    rings = np.zeros_like(span)
    p = float(span[0])
    while p < span[-1]:
        p += rng.uniform(6, 24) * k
        width = rng.uniform(1.0, 3.2) * k
        strength = rng.uniform(0.25, 1.0)
        t = span - p
        profile = np.where(t >= 0, np.exp(-(t / width) ** 2), np.exp(-(t / (0.35 * width)) ** 2))
        rings = np.maximum(rings, strength * profile)
    ring = np.interp(u, span, rings).astype(np.float32)
    # Rings fade in and out along their length.
    ring *= 0.55 + 0.45 * value_noise(rng, h, w, 260 * k, 120 * k)

    # Broad bands of slightly darker and lighter wood.
    bands_1d = value_noise(rng, 1, span.size, 1, int(70 * k / step))[0]
    bands = np.interp(u, span, bands_1d).astype(np.float32)

    # Fibres: fine streaks, long in the grain direction.
    fibre = value_noise(rng, h, w, 36 * k, 1.6 * k) - 0.5
    speckle = rng.standard_normal((h, w)).astype(np.float32)

    dark = 0.34 * ring + 0.30 * bands + 0.10 * fibre + 0.012 * speckle
    # The same overall tone on every picture, whatever the seed gave.
    dark = np.clip(dark - dark.mean() + 0.24, 0.0, 1.0)
    rgb = WOOD_LIGHT[None, None, :] * (1 - dark[:, :, None]) + WOOD_DARK[None, None, :] * dark[:, :, None]

    # A faint darkening towards the picture's edge, as on the rim of a real board.
    edge = np.minimum(np.minimum(x, w - 1 - x), np.minimum(y, h - 1 - y))
    rim = 3 * k
    rgb *= (1 - 0.10 * np.clip(1 - edge / rim, 0, 1))[:, :, None]
    return rgb


def draw_grid(board, rgb):
    h, w = board.height, board.width
    lw, fe = board.line_width, board.frame_extra
    x0, x1 = board.xs[0], board.xs[-1]
    y0, y1 = board.ys[0], board.ys[-1]
    # Inner lines (and the frame's inner part) from the first to the last line.
    for x in board.xs:
        rgb[y0:y1 + lw, x:x + lw] = LINE_COLOUR
    for y in board.ys:
        rgb[y:y + lw, x0:x1 + lw] = LINE_COLOUR
    # The frame: the outermost lines thickened outwards.
    rgb[y0 - fe:y1 + lw + fe, x0 - fe:x0] = LINE_COLOUR
    rgb[y0 - fe:y1 + lw + fe, x1 + lw:x1 + lw + fe] = LINE_COLOUR
    rgb[y0 - fe:y0, x0 - fe:x1 + lw + fe] = LINE_COLOUR
    rgb[y1 + lw:y1 + lw + fe, x0 - fe:x1 + lw + fe] = LINE_COLOUR
    # Star points, centred on the middle of the lines.
    radius = 4.3 * board.scale
    for c, r in board.stars():
        cx = board.xs[c] + lw / 2
        cy = board.ys[r] + lw / 2
        cov = disc_coverage(h, w, cx, cy, radius)
        rgb[:] = rgb * (1 - cov[:, :, None]) + LINE_COLOUR * cov[:, :, None]


def make_board(board, seed):
    rgb = wood(board, seed)
    draw_grid(board, rgb)
    return Image.fromarray(np.round(np.clip(rgb, 0, 1) * 255).astype(np.uint8), "RGB")


# ---------------------------------------------------------------------------------------------
# Stones.

LIGHT = np.array([-0.45, -0.55, 0.70])
LIGHT = LIGHT / np.linalg.norm(LIGHT)
HALF = LIGHT + np.array([0.0, 0.0, 1.0])
HALF = HALF / np.linalg.norm(HALF)


def stone(size, black):
    """A shaded stone centred in a size x size image, with a faint shadow to the lower right."""
    centre = size / 2.0
    radius = size / 2.0 - size / 45.0
    y, x = np.mgrid[0:size, 0:size].astype(np.float64)
    nx = (x + 0.5 - centre) / radius
    ny = (y + 0.5 - centre) / radius
    r2 = np.minimum(nx * nx + ny * ny, 1.0)
    # A stone is a flattened lens: its normals tilt less than a sphere's away from the rim.
    nz = 1.25 * np.sqrt(1.0 - r2) + 0.05
    norm = np.sqrt(nx * nx + ny * ny + nz * nz)
    n = np.dstack([nx / norm, ny / norm, nz / norm])
    lambert = np.clip(n @ LIGHT, 0.0, 1.0)
    facing = np.clip(n @ HALF, 0.0, 1.0)
    rim = np.sqrt(r2)

    if black:
        base = np.array([0.075, 0.075, 0.085])
        shade = base[None, None, :] * (0.55 + 0.75 * lambert[:, :, None])
        gloss = 0.36 * facing ** 14 + 0.10 * facing ** 4
        rgb = shade + gloss[:, :, None] * np.array([0.92, 0.94, 1.0])
    else:
        base = np.array([0.955, 0.945, 0.915])
        shade = 0.74 + 0.27 * lambert - 0.05 * rim ** 6
        gloss = 0.10 * facing ** 18
        rgb = base[None, None, :] * shade[:, :, None] + gloss[:, :, None]
        # Faint clam-shell stripes, curved around a point below the stone.
        stripes = np.sin(np.hypot(nx, ny - 2.4) * 2 * math.pi * 5.5)
        rgb *= (1 - 0.009 * stripes)[:, :, None]

    alpha = disc_coverage(size, size, centre, centre, radius, soft=1.1)

    # Shadow: a blurred disc a little to the lower right, kept inside the image.
    offset = size / 50.0
    shadow = disc_coverage(size, size, centre + offset, centre + offset, radius - 0.2)
    shadow = blur(shadow, size / 60.0) * 0.42
    y_edge = np.minimum(y + 0.5, size - y - 0.5)
    x_edge = np.minimum(x + 0.5, size - x - 0.5)
    shadow *= np.clip((np.minimum(x_edge, y_edge) - 0.5) / 1.5, 0, 1)

    out_alpha = alpha + shadow * (1 - alpha)
    out_rgb = np.where(out_alpha[:, :, None] > 0,
                       rgb * (alpha / np.maximum(out_alpha, 1e-9))[:, :, None], 0.0)
    return to_png_rgba(out_rgb, out_alpha)


def print_stone(size, black):
    """Flat stones for printed diagrams: a black disc, or a white disc with a black outline."""
    centre = size / 2.0
    outer = size / 2.0 - 0.5
    alpha = disc_coverage(size, size, centre, centre, outer)
    if black:
        rgb = np.zeros((size, size, 3))
    else:
        ring = 4.5
        inner = disc_coverage(size, size, centre, centre, outer - ring)
        rgb = np.repeat(inner[:, :, None], 3, axis=2)
    return to_png_rgba(rgb, alpha)


def star_point(size):
    centre = size / 2.0
    alpha = disc_coverage(size, size, centre, centre, size / 2.0 - 0.5)
    return to_png_rgba(np.zeros((size, size, 3)), alpha)


# ---------------------------------------------------------------------------------------------
# Marks.

MARK_RED = np.array([0.93, 0.10, 0.07])
MARK_HALO = np.array([1.0, 0.93, 0.90])


def last_move_marker(size, with_variations):
    """The newest move: a red dot; when the move has variations, also a red ring around it."""
    c = size / 2.0

    def draw(y, x):
        d = np.hypot(x - c, y - c)
        # A pale halo keeps the red readable on a black stone.
        dot = d <= 5.6
        halo = (d > 5.6) & (d <= 6.8)
        rgb = np.zeros(d.shape + (3,))
        rgb[:] = MARK_RED
        rgb[halo] = MARK_HALO
        alpha = np.where(dot, 1.0, np.where(halo, 0.75, 0.0))
        if with_variations:
            ring = (d >= 8.7) & (d <= 11.1)
            alpha = np.where(ring, 1.0, alpha)
        return rgb, alpha

    rgb, alpha = supersampled(size, size, 8, draw)
    return to_png_rgba(rgb, alpha)


def received_move_marker(width, height):
    """A small envelope: the move that came in by mail."""
    body = np.array([1.0, 0.99, 0.94])
    ink = np.array([0.10, 0.22, 0.55])

    def draw(y, x):
        border = (x < 1) | (x > width - 1) | (y < 1) | (y > height - 1)
        # The flap: two strokes from the top corners meeting below the middle.
        mid_x, mid_y = width / 2.0, height * 0.6

        def stroke(ax, ay, bx, by):
            px, py = x - ax, y - ay
            dx, dy = bx - ax, by - ay
            t = np.clip((px * dx + py * dy) / (dx * dx + dy * dy), 0, 1)
            return np.hypot(px - t * dx, py - t * dy) <= 0.5

        flap = stroke(1.0, 1.0, mid_x, mid_y) | stroke(width - 1.0, 1.0, mid_x, mid_y)
        rgb = np.zeros(x.shape + (3,))
        rgb[:] = body
        rgb[border | flap] = ink
        return rgb, np.ones(x.shape)

    rgb, alpha = supersampled(width, height, 8, draw)
    return to_png_rgba(rgb, alpha)


# ---------------------------------------------------------------------------------------------
# The list of images.

def images():
    """(file name, resource id, kind, maker) for every image, board pictures (kind BOARD) first."""
    items = []
    for seed, (name, rid, board) in enumerate(BOARDS):
        items.append((name, rid, "BOARD", lambda b=board, s=seed: make_board(b, 1000 + s)))
    items += [
        ("stone_white_45.png", 140, "PNG", lambda: stone(45, False)),
        ("stone_black_45.png", 141, "PNG", lambda: stone(45, True)),
        ("stone_white_78.png", 190, "PNG", lambda: stone(78, False)),
        ("stone_black_78.png", 187, "PNG", lambda: stone(78, True)),
        ("last_move.png", 171, "PNG", lambda: last_move_marker(24, False)),
        ("last_move_variations.png", 172, "PNG", lambda: last_move_marker(24, True)),
        ("received_move.png", 181, "PNG", lambda: received_move_marker(12, 10)),
        ("print_star_point.png", 158, "PNG", lambda: star_point(16)),
        ("print_stone_black.png", 160, "PNG", lambda: print_stone(200, True)),
        ("print_stone_white.png", 161, "PNG", lambda: print_stone(202, False)),
    ]
    return items


def save(img, path):
    img.save(path, "PNG", optimize=True)


# ---------------------------------------------------------------------------------------------
# Preview: boards with stones and marks placed as the program places them.

def loaded(img):
    """A PNG as the program holds it after loading: gamma-corrected, premultiplied, float."""
    a = np.asarray(img, dtype=np.float64) / 255.0
    rgb = a[:, :, :3] ** (1.0 / LOADER_GAMMA)
    alpha = a[:, :, 3:4]
    return np.dstack([rgb * alpha, alpha])


def blend(dst, src_pm, left, top, size_w, size_h, constant=1.0):
    """AlphaBlend of a premultiplied image stretched to size_w x size_h at (left, top)."""
    h, w = src_pm.shape[:2]
    if (w, h) != (size_w, size_h):
        chans = [np.asarray(Image.fromarray(src_pm[:, :, i].astype(np.float32), "F")
                            .resize((size_w, size_h), Image.BILINEAR)) for i in range(4)]
        src_pm = np.dstack(chans).astype(np.float64)
    src = src_pm * constant
    region = dst[top:top + size_h, left:left + size_w]
    region[:] = src[:, :, :3] + region * (1 - src[:, :, 3:4])


def preview(board, pictures, pngs):
    """The board with a small game on it, drawn the way the program draws into its back buffer."""
    dst = np.asarray(pictures[board.name], dtype=np.float64) / 255.0
    dst = dst.copy()
    white = loaded(pngs[190 if board.large else 140])
    black = loaded(pngs[187 if board.large else 141])
    source = white.shape[1]
    size = board.stone_size(source)
    half = size // 2
    n = board.lines
    moves = [(3, 3), (15, 15), (15, 3), (3, 15), (2, 5), (16, 13), (9, 9), (0, 0), (18, 18),
             (0, 18), (18, 0), (10, 9), (9, 10), (10, 10), (8, 9), (9, 8), (16, 2), (2, 16)]
    moves = [(c, r) for c, r in moves if c < n and r < n]
    centres = []
    for i, (c, r) in enumerate(moves):
        cx = int(c * board.spacing_x) + board.origin_x
        cy = int(r * board.spacing_y) + board.origin_y
        # The program's own truncation must agree with the lines in the picture.
        assert cx == board.xs[c] and cy == board.ys[r], (board.name, c, r)
        blend(dst, black if i % 2 == 0 else white, cx - half, cy - half, size, size)
        centres.append((cx, cy))
    # Last-move marker on the newest stone, the variations marker on the one before,
    # a received-move envelope on the third from last.
    k = board.scale
    for idx, rid in ((-1, 171), (-2, 172), (-4, 171), (-5, 172)):
        cx, cy = centres[idx]
        side = int(24 * k)
        blend(dst, loaded(pngs[rid]), cx - side // 2, cy - side // 2, side, side, 192 / 255)
    cx, cy = centres[-3]
    blend(dst, loaded(pngs[181]), cx - half, cy - half, int(12 * k), int(10 * k), 192 / 255)
    # Small stones (3/4 size) and hint stones on empty points.
    for (c, r), img, alpha in (((5, 2), black, 208 / 255), ((6, 2), white, 208 / 255)):
        cx, cy = board.xs[c], board.ys[r]
        s = 3 * size // 4
        blend(dst, img, cx - s // 2, cy - s // 2, s, s, alpha)
    for (c, r), img, hh, alpha in (((5, 4), black, int(size * 0.25), 1.0),
                                   ((6, 4), white, int(size * 0.25), 1.0),
                                   ((7, 4), black, size // 5, 224 / 255)):
        cx, cy = board.xs[c], board.ys[r]
        blend(dst, img[:size, :size], cx - hh, cy - hh, 2 * hh, 2 * hh, alpha)
    return Image.fromarray(np.round(np.clip(dst, 0, 1) * 255).astype(np.uint8), "RGB")


def write_previews(pictures, pngs, folder):
    os.makedirs(folder, exist_ok=True)
    shots = {}
    for _, _, board in BOARDS:
        img = preview(board, pictures, pngs)
        img.save(os.path.join(folder, board.name + ".png"))
        shots[board.name] = img
    # Side by side as a window would show them (scaled to 700 pixels high), and a close-up.
    tiles = [shots[n].resize((round(shots[n].width * 700 / shots[n].height), 700), Image.LANCZOS)
             for n in ("board19", "board19_large", "board13", "board13_large")]
    sheet = Image.new("RGB", (sum(t.width for t in tiles) + 10 * (len(tiles) - 1), 700), "white")
    x = 0
    for t in tiles:
        sheet.paste(t, (x, 0))
        x += t.width + 10
    sheet.save(os.path.join(folder, "sheet.png"))
    crop = shots["board19"].crop((0, 0, 260, 260)).resize((780, 780), Image.NEAREST)
    crop.save(os.path.join(folder, "corner_x3.png"))
    b19 = board_by_name("board19")
    marks = Image.new("RGB", (2 * 140, 140))
    for i, (c, r) in enumerate(((16, 2), (2, 16))):
        x0, y0 = b19.xs[c] - 70, b19.ys[r] - 70
        marks.paste(shots["board19"].crop((x0, y0, x0 + 140, y0 + 140)), (140 * i, 0))
    marks.resize((4 * 280, 4 * 140), Image.NEAREST).save(os.path.join(folder, "marks_x4.png"))
    crop = shots["board19_large"].crop((0, 0, 420, 420)).resize((840, 840), Image.NEAREST)
    crop.save(os.path.join(folder, "corner_large_x2.png"))
    centre = shots["board19"]
    c = (board_by_name("board19").xs[9], board_by_name("board19").ys[9])
    centre.crop((c[0] - 100, c[1] - 100, c[0] + 100, c[1] + 100)).resize(
        (800, 800), Image.NEAREST).save(os.path.join(folder, "centre_x4.png"))
    # Stones, markers and print images on a grey checker, enlarged.
    parts = [pngs[i] for i in (140, 141, 190, 187, 171, 172, 181, 158)]
    big = [p.resize((p.width * 4, p.height * 4), Image.NEAREST) for p in parts]
    prints = [pngs[160], pngs[161]]
    width = sum(b.width for b in big) + sum(p.width for p in prints) + 20 * (len(big) + 2)
    sheet = Image.new("RGBA", (width, 340), (150, 150, 150, 255))
    x = 10
    for b in big + prints:
        sheet.alpha_composite(b, (x, 10))
        x += b.width + 20
    sheet.save(os.path.join(folder, "parts.png"))


def board_by_name(name):
    for _, _, b in BOARDS:
        if b.name == name:
            return b
    raise KeyError(name)


# ---------------------------------------------------------------------------------------------

def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", action="store_true", help="also write previews to build/artwork")
    parser.add_argument("--check", action="store_true", help="compare with the committed files")
    args = parser.parse_args()

    target = tempfile.mkdtemp(prefix="banrei-art-") if args.check else OUT
    os.makedirs(target, exist_ok=True)
    pictures, pngs = {}, {}
    for name, rid, kind, make in images():
        img = make()
        save(img, os.path.join(target, name))
        if kind == "BOARD":
            pictures[os.path.splitext(name)[0]] = img
        else:
            pngs[rid] = img
        print(f"{rid:4} {kind:6} {img.width:4} x {img.height:<4} {name}")

    if args.preview:
        write_previews(pictures, pngs, os.path.join(ROOT, "build", "artwork"))

    if args.check:
        different = []
        for name, _, _, _ in images():
            with open(os.path.join(target, name), "rb") as a, open(os.path.join(OUT, name), "rb") as b:
                if a.read() != b.read():
                    different.append(name)
        shutil.rmtree(target)
        if different:
            print("differs from the committed files:", ", ".join(different), file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
