#!/usr/bin/python3
"""Renders the pictures of Banrei's button boxes into resources/buttons/.

Run by hand from the repository root after changing this script, and commit what it writes:

    /usr/bin/python3 tools/buttons/make_buttons.py            # writes resources/buttons/*.bmp
    /usr/bin/python3 tools/buttons/make_buttons.py --preview  # also writes build/buttons/sheet.png
    /usr/bin/python3 tools/buttons/make_buttons.py --check    # fails when the files differ

It needs Debian's python3-pil. The build never runs it; a second run writes the same bytes.

Every picture is 24 x 20 pixels, an 8-bit BMP with a colour table. The background is exactly
RGB(192, 192, 192), the grey that LoadImage's LR_LOADMAP3DCOLORS replaces with the button face
colour, so a picture sits on its button without a frame in any colour scheme; no other entry
of a table is 128, 192 or 223 grey, so the drawing itself keeps its colours.

A disabled picture is shown on a disabled button, which the system draws embossed from the
picture's non-white pixels: it is the drawing's outline and shapes in grey on white, so that
the emboss shows the drawing rather than a filled square.
"""

import argparse
import io
import math
import os
import sys

from PIL import Image, ImageDraw

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT = os.path.join(ROOT, "resources", "buttons")

W, H = 24, 20
S = 8                      # supersampling factor of the drawing
FACE = (192, 192, 192)     # replaced by the button face colour when loaded
MAPPED_GREYS = {(128, 128, 128), (192, 192, 192), (223, 223, 223)}

INK = (40, 44, 52, 255)
BLUE = (46, 98, 178, 255)
LIGHT_BLUE = (150, 190, 236, 255)
RED = (196, 58, 46, 255)
GREEN = (46, 140, 70, 255)
GOLD = (214, 166, 52, 255)
PAPER = (250, 248, 240, 255)
WOOD = (222, 178, 104, 255)
WHITE = (255, 255, 255, 255)
BLACK = (20, 20, 20, 255)


class Pen:
    """Draws in picture pixels (floats) on the supersampled canvas."""

    def __init__(self):
        self.image = Image.new("RGBA", (W * S, H * S), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image)

    @staticmethod
    def _p(points):
        return [(x * S, y * S) for x, y in points]

    def rect(self, x0, y0, x1, y1, fill=None, outline=INK, width=1.0, radius=0.0):
        box = [x0 * S, y0 * S, x1 * S, y1 * S]
        w = int(width * S) if outline else 0
        if radius:
            self.draw.rounded_rectangle(box, radius * S, fill=fill, outline=outline, width=w)
        else:
            self.draw.rectangle(box, fill=fill, outline=outline, width=w)

    def circle(self, cx, cy, r, fill=None, outline=INK, width=1.0):
        self.draw.ellipse([(cx - r) * S, (cy - r) * S, (cx + r) * S, (cy + r) * S], fill=fill,
                          outline=outline, width=int(width * S) if outline else 0)

    def line(self, points, fill=INK, width=1.5):
        self.draw.line(self._p(points), fill=fill, width=int(width * S), joint="curve")

    def poly(self, points, fill=INK, outline=None):
        self.draw.polygon(self._p(points), fill=fill, outline=outline)

    def arc(self, cx, cy, r, start, end, fill=INK, width=1.5):
        self.draw.arc([(cx - r) * S, (cy - r) * S, (cx + r) * S, (cy + r) * S], start, end, fill=fill,
                      width=int(width * S))


# ---------------------------------------------------------------------------------------------
# The drawings, one small function per picture kind.

def envelope(p, x0=4, y0=5, x1=20, y1=16):
    p.rect(x0, y0, x1, y1, fill=PAPER)
    p.line([(x0, y0), ((x0 + x1) / 2, (y0 + y1) / 2 + 1), (x1, y0)], width=1.2)


def stones(p):
    p.rect(3, 3, 21, 17, fill=WOOD, outline=None, radius=1.5)
    for x in (6, 12, 18):
        p.line([(x, 3), (x, 17)], fill=(120, 84, 40, 255), width=0.8)
    for y in (6, 10, 14):
        p.line([(3, y), (21, y)], fill=(120, 84, 40, 255), width=0.8)
    p.circle(9, 10, 4.2, fill=BLACK, outline=None)
    p.circle(15.5, 10, 4.2, fill=WHITE, outline=INK, width=0.8)


def book(p, cover=BLUE):
    p.poly([(2, 5), (12, 7), (12, 18), (2, 16)], fill=PAPER, outline=INK)
    p.poly([(22, 5), (12, 7), (12, 18), (22, 16)], fill=PAPER, outline=INK)
    for y in (9, 12):
        p.line([(4, y), (10, y + 1)], fill=cover, width=0.8)
        p.line([(14, y + 1), (20, y)], fill=cover, width=0.8)
    p.line([(12, 7), (12, 18)], fill=cover, width=1.2)


def eye(p):
    p.poly([(2, 10), (7, 5), (17, 5), (22, 10), (17, 15), (7, 15)], fill=PAPER, outline=INK)
    p.circle(12, 10, 3.6, fill=BLUE, outline=None)
    p.circle(12, 10, 1.5, fill=BLACK, outline=None)


def question(p, colour=BLUE):
    p.arc(12, 7.5, 4.2, 180, 400, fill=colour, width=2.2)
    p.line([(14.4, 11.0), (12, 12.6), (12, 14.2)], fill=colour, width=2.2)
    p.circle(12, 17.2, 1.3, fill=colour, outline=None)


def problem(p):
    p.rect(3, 3, 21, 17, fill=WOOD, outline=None, radius=1.5)
    p.circle(7, 13, 3, fill=BLACK, outline=None)
    question(p, RED)


def goo_book(p):
    book(p, GREEN)
    p.circle(7, 12, 2, fill=BLACK, outline=None)
    p.circle(17, 12, 2, fill=WHITE, outline=INK, width=0.6)


def folder(p):
    p.poly([(2, 6), (8, 6), (10, 8), (21, 8), (21, 17), (2, 17)], fill=GOLD, outline=INK)
    p.poly([(2, 17), (5, 10), (23, 10), (21, 17)], fill=(240, 200, 96, 255), outline=INK)


def clipboard(p):
    p.rect(5, 4, 19, 18, fill=(170, 120, 70, 255), radius=1)
    p.rect(7, 6, 17, 17, fill=PAPER, outline=None)
    p.rect(9, 2.5, 15, 5.5, fill=(150, 150, 156, 255), radius=1)
    for y in (9, 12, 15):
        p.line([(8.5, y), (15.5, y)], width=0.9)


def new_game(p):
    stones(p)
    p.circle(19, 5, 4, fill=GOLD, outline=INK, width=0.8)
    p.line([(19, 2.6), (19, 7.4)], width=1.2)
    p.line([(16.6, 5), (21.4, 5)], width=1.2)


def game_info(p):
    p.rect(5, 2, 17, 18, fill=PAPER)
    for y in (6, 9, 12):
        p.line([(7, y), (15, y)], width=0.9)
    p.poly([(13, 17), (21, 8), (23, 10), (15, 19), (12.5, 19.5)], fill=GOLD, outline=INK)


def others(p):
    for x in (6, 12, 18):
        p.circle(x, 10, 2.3, fill=INK, outline=None)


def flag(p):
    p.line([(6, 2), (6, 18)], width=1.5)
    p.poly([(6, 3), (19, 6), (6, 10)], fill=RED, outline=INK)
    p.rect(3, 17, 14, 18.5, fill=INK, outline=None)


def floppy(p):
    p.poly([(3, 3), (18, 3), (21, 6), (21, 18), (3, 18)], fill=BLUE, outline=INK)
    p.rect(7, 3, 16, 8, fill=(220, 224, 232, 255), outline=None)
    p.rect(6, 11, 18, 18, fill=PAPER, outline=None)


def printer(p):
    p.rect(7, 2, 17, 8, fill=PAPER)
    p.rect(3, 7, 21, 15, fill=(110, 116, 128, 255), radius=1.5)
    p.rect(7, 12, 17, 18, fill=PAPER)
    p.circle(18.5, 9.5, 0.9, fill=GREEN, outline=None)


def people(p):
    p.circle(8, 6, 3, fill=(236, 196, 160, 255))
    p.poly([(2.5, 17), (3.5, 11), (12.5, 11), (13.5, 17)], fill=BLUE, outline=INK)
    p.circle(16, 7, 2.6, fill=(236, 196, 160, 255))
    p.poly([(11.5, 17), (12, 12), (20, 12), (21.5, 17)], fill=GREEN, outline=INK)


def gear(p):
    cx, cy = 12, 10
    teeth = []
    for i in range(16):
        a = math.pi * 2 * i / 16
        r = 9.2 if i % 2 == 0 else 7
        teeth.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    p.poly(teeth, fill=(140, 146, 158, 255), outline=INK)
    p.circle(cx, cy, 3, fill=PAPER)


def monitor(p):
    p.rect(3, 3, 21, 15, fill=LIGHT_BLUE, radius=1)
    p.line([(12, 15), (12, 17.5)], width=1.5)
    p.line([(7, 18), (17, 18)], width=1.5)
    p.circle(9, 9, 2.4, fill=BLACK, outline=None)
    p.circle(15, 9, 2.4, fill=WHITE, outline=INK, width=0.6)


def help_mark(p):
    p.circle(12, 10, 8.5, fill=LIGHT_BLUE)
    p.arc(12, 8, 3.3, 180, 400, fill=BLUE, width=2)
    p.line([(13.8, 10.5), (12, 11.8), (12, 13.2)], fill=BLUE, width=2)
    p.circle(12, 15.6, 1.1, fill=BLUE, outline=None)


def arrow(p, points, colour):
    p.poly(points, fill=colour, outline=INK)


def mail_in(p):
    envelope(p, 2, 7, 17, 18)
    arrow(p, [(17, 1), (22, 1), (22, 6), (24, 6), (19.5, 11), (15, 6), (17, 6)], GREEN)


def mail_out(p):
    envelope(p, 2, 7, 17, 18)
    arrow(p, [(17, 11), (22, 11), (22, 6), (24, 6), (19.5, 1), (15, 6), (17, 6)], RED)


def record_list(p, tick=False):
    p.rect(4, 2, 20, 18, fill=PAPER)
    for y in (6, 10, 14):
        p.circle(7, y, 1.2, fill=BLACK if y != 10 else WHITE, outline=INK, width=0.5)
        p.line([(10, y), (18, y)], width=1)
    if tick:
        p.line([(12, 14), (15, 17.5), (22, 8)], fill=GREEN, width=2.2)


def magnifier(p, colour=LIGHT_BLUE):
    p.circle(10, 8.5, 5.5, fill=colour, width=1.6)
    p.line([(14, 12.5), (20.5, 18.5)], width=3)


def comment_search(p):
    p.rect(2, 2, 16, 12, fill=PAPER, radius=2)
    p.poly([(5, 12), (5, 16), (9, 12)], fill=PAPER, outline=INK)
    for y in (5.5, 8.5):
        p.line([(5, y), (13, y)], width=0.9)
    p.circle(16, 13, 3.6, fill=LIGHT_BLUE, width=1.3)
    p.line([(18.6, 15.6), (22.5, 19)], width=2.4)


def flash(p):
    p.poly([(14, 1), (5, 11), (11, 11), (8, 19), (19, 8), (13, 8), (16, 1)], fill=GOLD, outline=INK)


def numbered_stone(p):
    p.circle(12, 10, 8, fill=BLACK, outline=None)
    p.line([(10, 6.5), (12.6, 4.8), (12.6, 15.2)], fill=WHITE, width=1.8)
    p.line([(10, 15.2), (15.2, 15.2)], fill=WHITE, width=1.6)


def branch_from_one(p):
    p.line([(4, 18), (4, 11), (4, 3)], fill=INK, width=1.4)
    p.line([(4, 11), (10, 5)], fill=INK, width=1.4)
    p.circle(4, 18, 2, fill=BLACK, outline=None)
    p.circle(11, 5, 2, fill=WHITE, outline=INK, width=0.6)
    p.circle(17, 12, 6, fill=WHITE, outline=INK, width=1)
    p.line([(15.4, 9.2), (17.6, 7.8), (17.6, 16.2)], fill=INK, width=1.5)


def bar(p, x):
    p.rect(x, 4, x + 2.4, 16, fill=INK, outline=None)


def tri(p, x, direction):
    if direction > 0:
        p.poly([(x, 4), (x + 9, 10), (x, 16)], fill=BLUE, outline=INK)
    else:
        p.poly([(x + 9, 4), (x, 10), (x + 9, 16)], fill=BLUE, outline=INK)


def first(p):
    bar(p, 4)
    tri(p, 7.5, -1)
    tri(p, 12, -1)


def back(p):
    tri(p, 7.5, -1)


def forward(p):
    tri(p, 7.5, 1)


def last(p):
    tri(p, 3, 1)
    tri(p, 7.5, 1)
    bar(p, 17.6)


def film_frame(p):
    p.rect(2, 2, 22, 18, fill=(70, 74, 84, 255), radius=2)
    for x in (4, 8, 12, 16, 20):
        p.rect(x - 0.8, 3, x + 0.8, 4.6, fill=PAPER, outline=None)
        p.rect(x - 0.8, 15.4, x + 0.8, 17, fill=PAPER, outline=None)


def replay_play(p):
    film_frame(p)
    p.poly([(9, 6), (16.5, 10), (9, 14)], fill=(120, 220, 120, 255), outline=None)


def replay_pause(p):
    film_frame(p)
    p.rect(8.5, 6, 10.9, 14, fill=GOLD, outline=None)
    p.rect(13.1, 6, 15.5, 14, fill=GOLD, outline=None)


def replay_stop(p):
    film_frame(p)
    p.rect(8.5, 6.5, 15.5, 13.5, fill=(236, 110, 100, 255), outline=None)


# ---------------------------------------------------------------------------------------------
# Composition: the normal, "on" and disabled forms.

def render(drawing, on=False):
    """The drawing as an RGBA picture of W x H; on: on a sunken, lit plate."""
    pen = Pen()
    if on:
        pen.rect(0.5, 0.5, W - 0.5, H - 0.5, fill=(255, 236, 150, 255), outline=(150, 120, 40, 255), width=1,
                 radius=2.5)
    drawing(pen)
    return pen.image.resize((W, H), Image.LANCZOS)


def disabled(picture):
    """The drawing's shape in grey on white (the background stays white, not FACE)."""
    alpha = picture.getchannel("A").point(lambda a: 255 if a > 96 else 0)
    out = Image.new("RGBA", (W, H), (255, 255, 255, 255))
    out.paste(Image.new("RGBA", (W, H), (96, 96, 96, 255)), (0, 0), alpha)
    return out


def to_bmp(picture):
    """8-bit BMP bytes: picture over FACE, with FACE as the only mapped grey of the table."""
    flat = Image.new("RGB", (W, H), FACE)
    flat.paste(picture, (0, 0), picture)
    alpha = picture.getchannel("A")
    quantised = flat.quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    palette = quantised.getpalette()[: 255 * 3]
    palette += [0] * (255 * 3 - len(palette))
    # Keep the drawing off the three greys that the loader replaces.
    for i in range(255):
        rgb = tuple(palette[i * 3: i * 3 + 3])
        if rgb in MAPPED_GREYS:
            palette[i * 3] = rgb[0] + 1
    palette += list(FACE)  # index 255: the background
    pixels = list(quantised.getdata())
    for i, a in enumerate(alpha.getdata()):
        if a == 0:
            pixels[i] = 255
    out = Image.new("P", (W, H))
    out.putpalette(palette)
    out.putdata(pixels)
    data = io.BytesIO()
    out.save(data, "BMP")
    return data.getvalue()


# Resource id -> (file name, drawing, form): form "normal", "on" or "disabled".
PICTURES = [
    (245, "mode_mail", envelope, "normal"), (210, "mode_mail_on", envelope, "on"),
    (244, "mode_play", stones, "normal"), (211, "mode_play_on", stones, "on"),
    (243, "mode_view", eye, "normal"), (212, "mode_view_on", eye, "on"),
    (251, "mode_problems", problem, "normal"), (253, "mode_problems_on", problem, "on"),
    (250, "mode_book", goo_book, "normal"), (252, "mode_book_on", goo_book, "on"),
    (209, "open_file", folder, "normal"), (275, "open_file_disabled", folder, "disabled"),
    (228, "open_clipboard", clipboard, "normal"), (281, "open_clipboard_disabled", clipboard, "disabled"),
    (217, "new_game", new_game, "normal"), (280, "new_game_disabled", new_game, "disabled"),
    (222, "game_info", game_info, "normal"), (277, "game_info_disabled", game_info, "disabled"),
    (215, "others", others, "normal"), (273, "others_disabled", others, "disabled"),
    (214, "finished", flag, "normal"), (272, "finished_disabled", flag, "disabled"),
    (254, "file_operations", floppy, "normal"),
    (218, "print", printer, "normal"),
    (221, "groups_members", people, "normal"),
    (224, "function_settings", gear, "normal"),
    (225, "display_settings", monitor, "normal"),
    (223, "help", help_mark, "normal"),
    (216, "receive_move", mail_in, "normal"), (278, "receive_move_disabled", mail_in, "disabled"),
    (220, "send_move", mail_out, "normal"), (279, "send_move_disabled", mail_out, "disabled"),
    (287, "select_record", lambda p: record_list(p, True), "normal"),
    (259, "pattern_search", magnifier, "normal"), (258, "pattern_search_on", magnifier, "on"),
    (227, "comment_search", comment_search, "normal"),
    (286, "comment_search_disabled", comment_search, "disabled"),
    (263, "flash", flash, "normal"), (262, "flash_on", flash, "on"), (276, "flash_disabled", flash, "disabled"),
    (239, "game_list", record_list, "normal"),
    (246, "numbers", numbered_stone, "normal"), (247, "numbers_on", numbered_stone, "on"),
    (248, "branch_from_one", branch_from_one, "normal"), (249, "branch_from_one_on", branch_from_one, "on"),
    (233, "first_move", first, "normal"), (232, "step_back", back, "normal"),
    (235, "step_forward", forward, "normal"), (234, "last_move", last, "normal"),
    (230, "replay_play", replay_play, "normal"), (229, "replay_pause", replay_pause, "normal"),
    (231, "replay_stop", replay_stop, "normal"),
]


def picture_of(drawing, form):
    if form == "disabled":
        return disabled(render(drawing))
    return render(drawing, on=form == "on")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", action="store_true", help="also write build/buttons/sheet.png")
    parser.add_argument("--check", action="store_true", help="compare with the committed files")
    args = parser.parse_args()
    os.makedirs(OUT, exist_ok=True)
    differing = []
    pictures = []
    for _, name, drawing, form in PICTURES:
        picture = picture_of(drawing, form)
        pictures.append(picture)
        data = to_bmp(picture)
        path = os.path.join(OUT, name + ".bmp")
        if args.check:
            with open(path, "rb") as f:
                if f.read() != data:
                    differing.append(path)
            continue
        with open(path, "wb") as f:
            f.write(data)
    if args.preview:
        cols = 8
        rows = (len(pictures) + cols - 1) // cols
        sheet = Image.new("RGB", (cols * (W + 8) * 4, rows * (H + 8) * 4), (240, 240, 240))
        for i, picture in enumerate(pictures):
            tile = Image.new("RGB", (W, H), (240, 240, 240))
            tile.paste(picture, (0, 0), picture)
            tile = tile.resize((W * 4, H * 4), Image.NEAREST)
            sheet.paste(tile, ((i % cols) * (W + 8) * 4 + 16, (i // cols) * (H + 8) * 4 + 16))
        os.makedirs(os.path.join(ROOT, "build", "buttons"), exist_ok=True)
        sheet.save(os.path.join(ROOT, "build", "buttons", "sheet.png"))
    if differing:
        print("differs:", *differing, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
