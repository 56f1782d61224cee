#!/usr/bin/env python3
"""Writes Go books for the tests and benchmarks from a small readable description; the build
runs it (tests/CMakeLists.txt).

    make_book.py DESCRIPTION.json OUT_DIR
    make_book.py --large ENTRIES PAGES DIAGRAMS OUT_DIR    (a generated book of that size)

It writes OUT_DIR/<identifier>.GOBOOK in the pool or the flat layout, OUT_DIR/<identifier>.GOADIO
when a page has audio, and OUT_DIR/<identifier>.gbinst (the installer) when the description
asks for one. It is written from the description of the files alone, never from the program's
reader, so that a fault in one does not hide in the other.

The description (JSON, UTF-8):
    {"identifier": "POOLBOOK", "title": "...", "layout": "pool" | "flat", "book_id": 1201,
     "edition": 0, "rotation": 0, "date": [2024, 5, 1], "installer": false, "supplied": false,
     "cover": {"format": "png", "width": 8, "height": 8, "color": [200, 0, 0]},
     "appendix_keys": [[1, "text", 2]],
     "entries": [ENTRY, ...]}
  ENTRY: {"title": "...", "level": 1, "kind": 0, "display": 0, "question": false, "end_move": 0,
          "numbering_start": 0, "sequence": 0, "initial_move": 0, "second_title": "", "text3": "",
          "pages": [PAGE, ...], "diagram": DIAGRAM, "picture": PICTURE,
          "reference": "title of an entry" (pool layout), "comparison": "title of an entry",
          "children": [ENTRY, ...],
          "empty": true          (pool layout: a record with no fields, which names no entry),
          "links": {"next": 0}   (pool layout: overrides of the computed links, for damaged books),
          "extra_fields": [[data type, tag, length, "hex payload"]]   (raw fields, appended),
          "omit_tags": [1]       (the record's fields with these tags are left out)}
  PAGE: {"text": "...", "audio": AUDIO, "flags": 0, "moves": [first, last], "sequence": 0,
         "next": 0 (pool layout: overrides the next link, for damaged books)}
        or a plain string (a page of text only).
  DIAGRAM: {"sgf": "(;SZ[19];B[pd];W[dp])", "kind": "reference" | "joseki" | "fuseki" | null,
            "title": "...", "extra_fields": [...] (pool layout: raw fields of the kifu record)}
  PICTURE: {"format": "bmp" | "png", "width": 8, "height": 8, "color": [r, g, b]}
  AUDIO: {"say": "words"} (espeak-ng, then lame) or {"tone": 440, "ms": 300} (lame).
  Pool layout: "children" are the entry's children in the contents; an entry has any number
  of pages. Flat layout: the top-level "entries" are the index records, whose "level" builds
  the contents, and their "children" are description records (nested children are the
  sub-diagrams that the program shows as reference entries); a flat record holds at most one
  page.

Decisions that the program's reader shares with this writer (both keep to them):
  - Numeric field data types (the reader ignores them): 1 bytes, 2 16-bit values, 4 32-bit
    values, 6 a float, 8 a raw block (the link parts); 7 is a UTF-16 string whose length counts
    characters including the NUL. The same codes as the program's data files.
  - Index entry fields the program uses by name: flags byte (tag 13, byte 27): bit 3 the entry
    is a question; word14 (tag 14): the end move (i16); word15 (tag 15): the sequence number;
    word16 (tag 16): the numbering start; start move (tag 17): the initial move; text2 (tag 19):
    the second title; text3 (tag 20) is kept as stored. The display flags (tag 12): bit 0
    auto-replay, bits 1-3 display options, bit 4 a variation diagram. In the flat layout a desc
    record's byte13, word14, word16 and the high half of its kifu link carry the same values.
  - A page's audio length is in tenths of a second. A text item is UTF-16LE ended by a NUL, and
    its size counts its bytes with that NUL.
  - A kifu item's game-entry id equals its kifu record number. The diagram kinds agree
    everywhere: kifu record byte 6 and the low bits of the game entry's tag byte (field 17,
    second byte) are 1 reference record, 2 joseki, 4 fuseki; header bytes 296, 297 and 298 are
    1 when the book holds a joseki, a fuseki or a reference diagram.
  - Identifiers are 1-15 characters of [A-Za-z0-9_-]; book ids are at most 64535.
  - Image format 0 is a whole BMP file (14-byte file header, 40-byte info header, 24-bit pixels,
    no colour table); any other value is a PNG (2) or a JPEG (1). The flat layout keeps no
    format, so its pictures are BMP.
  - Links: -1 is none, written as low part 0xFFFF and high part 0xFF, in both layouts; a content
    link of -2 - n names picture n. The writer never leaves a link field out: a flat record
    writes -1 for each link it lacks.
  - A kifu item's node keeps the form of the program's game files: the block's entry count is
    the number of entries, and a 0xFE item follows the last entry; the child count is the
    highest child slot, with an empty node (flag 0xFF) for a slot that holds nothing.
  - The installer: block 0 (install record), block 1 (a copy of the book's header), the book
    part (the GOBOOK file whole), the audio part (the GOADIO file whole), the cover picture.
"""
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

POOL_MAGIC = 0x18273642
FLAT_MAGIC = 0x18273641
INSTALLER_MAGIC = 0x18274536
NONE = -1

T_BYTES, T_SHORTS, T_LONGS, T_FLOAT, T_STRING, T_RAW = 1, 2, 4, 6, 7, 8
RECORD_TYPE = 10
QUESTION_BIT = 0x08
DIAGRAM_KINDS = {None: 0, "reference": 1, "joseki": 2, "fuseki": 4}
IMAGE_FORMATS = {"bmp": 0, "jpeg": 1, "png": 2}
IDENTIFIER = re.compile(r"^[A-Za-z0-9_-]{1,15}$")


# ---- small encoders ----

def u8(v): return struct.pack("<B", v & 0xFF)
def u16(v): return struct.pack("<H", v & 0xFFFF)
def u32(v): return struct.pack("<I", v & 0xFFFFFFFF)


def utf16z(text):
    return text.encode("utf-16-le") + b"\0\0"


def field(data_type, tag, payload, length=None):
    """One field: {u8 data type, u8 tag, i16 length} and its payload."""
    if length is None:
        length = len(payload) // 2 if data_type == T_STRING else len(payload)
    return struct.pack("<BBh", data_type, tag, length) + payload


def string_field(tag, text):
    if not text:
        return field(T_STRING, tag, b"", 0)
    return field(T_STRING, tag, utf16z(text))


def record(fields):
    """A record: {u8 10, u8 0, i16 field count} and its fields."""
    return struct.pack("<BBh", RECORD_TYPE, 0, len(fields)) + b"".join(fields)


def section(records):
    return bytes(14) + u16(len(records)) + b"".join(records)


def split_id(node_id):
    """A 24-bit node id as (low u16, high u8); -1 is 0xFFFF, 0xFF."""
    v = node_id & 0xFFFFFF
    return v & 0xFFFF, (v >> 16) & 0xFF


def omit(entry, fields):
    """The fields without those whose tags the entry's "omit_tags" names."""
    tags = set(entry.get("omit_tags", []))
    return [f for f in fields if f[1] not in tags]


def raw_fields(entry):
    out = []
    for data_type, tag, length, payload in entry.get("extra_fields", []):
        out.append(struct.pack("<BBh", data_type, tag, length) + bytes.fromhex(payload))
    return out


# ---- pictures and sound ----

def bmp_bytes(p):
    w, h = p.get("width", 8), p.get("height", 8)
    r, g, b = p.get("color", [0, 128, 255])
    row = bytes([b, g, r]) * w
    row += bytes((4 - len(row) % 4) % 4)
    pixels = row * h
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = b"BM" + u32(14 + len(info) + len(pixels)) + u32(0) + u32(14 + len(info))
    return head + info + pixels


def png_bytes(p):
    w, h = p.get("width", 8), p.get("height", 8)
    r, g, b = p.get("color", [0, 128, 255])
    raw = b"".join(b"\0" + bytes([r, g, b]) * w for _ in range(h))

    def chunk(kind, data):
        return u32be(len(data)) + kind + data + u32be(zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def u32be(v): return struct.pack(">I", v & 0xFFFFFFFF)


def picture_bytes(p):
    fmt = p.get("format", "bmp")
    if fmt == "bmp":
        return 0, bmp_bytes(p)
    if fmt == "png":
        return IMAGE_FORMATS["png"], png_bytes(p)
    raise SystemExit(f"make_book: picture format {fmt!r} is not made here")


def tone_wav(path, hertz, ms, rate=16000):
    frames = rate * ms // 1000
    samples = b"".join(struct.pack("<h", int(12000 * math.sin(2 * math.pi * hertz * i / rate)))
                       for i in range(frames))
    with open(path, "wb") as f:
        f.write(b"RIFF" + u32(36 + len(samples)) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
                + b"data" + u32(len(samples)) + samples)


def wav_seconds(path):
    with open(path, "rb") as f:
        data = f.read()
    rate = struct.unpack_from("<I", data, 24)[0]
    block = struct.unpack_from("<H", data, 32)[0]
    pos = 12
    while pos + 8 <= len(data):
        kind, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        if kind == b"data":
            size = min(size, len(data) - pos - 8)  # espeak-ng writes to a pipe-safe header
            return size / (rate * block)
        pos += 8 + size
    return 0.0


def audio_clip(spec, cache):
    """The MP3 bytes of a clip and its length in tenths of a second."""
    key = json.dumps(spec, sort_keys=True)
    if key in cache:
        return cache[key]
    with tempfile.TemporaryDirectory() as work:
        wav, mp3 = os.path.join(work, "clip.wav"), os.path.join(work, "clip.mp3")
        if "say" in spec:
            subprocess.run(["espeak-ng", "-v", spec.get("voice", "en"), "-w", wav, spec["say"]], check=True)
        else:
            tone_wav(wav, spec.get("tone", 440), spec.get("ms", 300))
        seconds = wav_seconds(wav)
        subprocess.run(["lame", "--quiet", "-b", "32", wav, mp3], check=True)
        with open(mp3, "rb") as f:
            clip = (f.read(), max(1, round(seconds * 10)))
    cache[key] = clip
    return clip


# ---- kifu items (diagrams) ----

def parse_sgf(text):
    """A small SGF reader: a tree of nodes, each a dict of property lists, with children."""
    pos = 0

    def skip():
        nonlocal pos
        while pos < len(text) and text[pos].isspace():
            pos += 1

    def value():
        nonlocal pos
        assert text[pos] == "["
        pos += 1
        out = []
        while text[pos] != "]":
            if text[pos] == "\\":
                pos += 1
            out.append(text[pos])
            pos += 1
        pos += 1
        return "".join(out)

    def sequence():
        nonlocal pos
        skip()
        assert text[pos] == "("
        pos += 1
        nodes = []
        skip()
        while text[pos] == ";":
            pos += 1
            props = {}
            skip()
            while text[pos].isupper():
                start = pos
                while text[pos].isupper():
                    pos += 1
                name = text[start:pos]
                skip()
                props[name] = []
                while pos < len(text) and text[pos] == "[":
                    props[name].append(value())
                    skip()
            nodes.append({"props": props, "children": []})
            skip()
        variations = []
        while text[pos] == "(":
            variations.append(sequence())
            skip()
        assert text[pos] == ")"
        pos += 1
        for a, b in zip(nodes, nodes[1:]):
            a["children"] = [b]
        nodes[-1]["children"] = variations
        return nodes[0]

    return sequence()


class KifuSequence:
    def __init__(self, slot, first, depth, kind, unique):
        self.slot, self.first, self.depth, self.kind, self.unique = slot, first, depth, kind, unique
        self.entries = []   # (kind, child slot, x, y, detail, label, branch, link type, number, comment)
        self.children = {}  # slot -> KifuSequence


def point(v):
    if v == "" or v == "tt":
        return 0xFF, 0xFF
    return ord(v[0]) - ord("a"), ord(v[1]) - ord("a")


def build_sequences(root):
    counter = [0]

    def new(slot, first, depth, kind):
        counter[0] += 1
        return KifuSequence(slot, first, depth, kind, counter[0])

    def fill(seq, node, move):
        while node is not None:
            p = node["props"]
            comment = p.get("C", [None])[0]
            added = False
            for name, kind in (("AB", 7), ("AW", 8)):
                for v in p.get(name, []):
                    x, y = point(v)
                    seq.entries.append([kind, 0, x, y, 0, 0, 0, 0, move, None])
                    added = True
            for name, kind in (("B", 1), ("W", 2)):
                if name in p:
                    move += 1
                    x, y = point(p[name][0])
                    seq.entries.append([kind if x != 0xFF else 0, 0, x, y, 0, 0, 0, 0, move, None])
                    added = True
            if comment and added:
                seq.entries[-1][9] = comment
            kids = node["children"]
            for branch, alt in enumerate(kids[1:], 1):
                slot = len(seq.children) + 1
                child = new(slot, move + 1, seq.depth + 1, 1)
                seq.entries.append([3, slot, 0, 0, 0, 0, branch, 1, move, None])
                seq.children[slot] = child
                fill(child, alt, move)
            node = kids[0] if kids else None

    main = new(0, 0, 0, 0)
    fill(main, root, 0)
    if not any(e[0] in (7, 8) for e in main.entries):
        main.first = 1
    return main


def sequence_bytes(seq):
    out = bytearray()
    out += struct.pack("<BBH", 11, seq.depth, 0)
    out += struct.pack("<BBh", 8, 0, 24)
    highest = max(seq.children, default=0)
    out += struct.pack("<hhhhhhhhhH4x", seq.slot, 0, seq.first, 0, seq.depth, 0,
                       len(seq.entries), highest, seq.kind, seq.unique)
    running = seq.first
    for kind, slot, x, y, detail, label, branch, link, number, comment in seq.entries:
        step = number - running if kind != 3 else 0
        if not 0 <= step <= 3:
            raise SystemExit("make_book: a move number step outside 0-3")
        running += step
        flags = (link & 0x0F) | (step << 4) | (0x40 if comment else 0)
        out += struct.pack("<BBh", 8, 0, 8) + bytes([kind, slot, x, y, detail, label, branch, flags])
        if comment:
            out += field(T_STRING, 0, utf16z(comment[:1023]))
    out += struct.pack("<BBh", 0xFE, 0, 0)
    for slot in range(1, highest + 1):
        child = seq.children.get(slot)
        out += sequence_bytes(child) if child else struct.pack("<BBH", 11, 0xFF, 0)
    return bytes(out)


def kifu_item(diagram, number):
    root = parse_sgf(diagram["sgf"])
    props = root["props"]
    size = int(props.get("SZ", ["19"])[0])
    kind = DIAGRAM_KINDS[diagram.get("kind")]
    fields = [
        field(T_LONGS, 1, struct.pack("<i", number)),
        string_field(2, diagram.get("title", props.get("GN", [""])[0])),
        field(T_SHORTS, 5, struct.pack("<h", int(props.get("HA", ["0"])[0]))),
        field(T_FLOAT, 6, struct.pack("<f", float(props.get("KM", ["0"])[0]))),
        field(T_BYTES, 17, bytes([1 if size == 13 else 0, kind, 0, 0])),
    ]
    header = bytes(12) + struct.pack("<h", 0) + bytes(2)
    return header + record(fields) + sequence_bytes(build_sequences(root))


# ---- the book ----

class Book:
    def __init__(self, desc, audio_cache):
        self.desc = desc
        self.identifier = desc["identifier"]
        if not IDENTIFIER.match(self.identifier):
            raise SystemExit(f"make_book: identifier {self.identifier!r} is not 1-15 of [A-Za-z0-9_-]")
        if not 0 <= desc.get("book_id", 1) <= 64535:
            raise SystemExit("make_book: a book id is at most 64535")
        self.data = bytearray()
        self.audio = bytearray()
        self.audio_cache = audio_cache
        self.kinds = set()

    def add_data(self, payload):
        offset = len(self.data)
        self.data += payload
        return offset

    def add_audio(self, spec):
        clip, tenths = audio_clip(spec, self.audio_cache)
        offset = len(self.audio)
        self.audio += clip
        return offset, len(clip), tenths

    def header(self, magic, sections, data_base):
        d = self.desc
        h = bytearray(512)
        struct.pack_into("<I", h, 0, magic)
        h[4:4 + 32] = (self.identifier.encode("utf-16-le") + bytes(32))[:30] + b"\0\0"
        h[36:36 + 204] = (d.get("title", "").encode("utf-16-le") + bytes(204))[:202] + b"\0\0"
        for name, at in (("index", 244), ("desc", 252), ("descText", 260), ("kifu", 268),
                         ("image", 276), ("audio", 284), ("appendixKey", 316)):
            offset, count = sections.get(name, (0, 0))
            struct.pack_into("<Ii", h, at, offset, count)
        struct.pack_into("<I", h, 292, d.get("book_id", 1))
        h[296] = 1 if 2 in self.kinds else 0
        h[297] = 1 if 4 in self.kinds else 0
        h[298] = 1 if 1 in self.kinds else 0
        year, month, day = d.get("date", [2024, 5, 1])
        struct.pack_into("<I", h, 304, (year << 16) | (month << 8) | day)
        h[308] = d.get("rotation", 0)
        struct.pack_into("<H", h, 312, d.get("edition", 0))
        struct.pack_into("<H", h, 324, 2 if d.get("supplied") else 0)
        struct.pack_into("<I", h, 344, data_base)
        return bytes(h)

    def assemble(self, magic, named_sections):
        """Header, the sections in order, then the data area."""
        sections, body, offset = {}, bytearray(), 512
        for name, (records, count) in named_sections:
            if count == 0:
                continue
            blob = section(records)
            sections[name] = (offset, count)
            body += blob
            offset += len(blob)
        return self.header(magic, sections, offset) + bytes(body) + bytes(self.data)


def page_list(entry):
    return [p if isinstance(p, dict) else {"text": p} for p in entry.get("pages", [])]


def index_flags(entry):
    return (QUESTION_BIT if entry.get("question") else 0) | entry.get("flags", 0)


def write_pool(book):
    d = book.desc
    entries = []  # (entry, parent index) in reading order

    def walk(items, parent):
        for e in items:
            entries.append((e, parent))
            walk(e.get("children", []), len(entries) - 1)
    walk(d.get("entries", []), NONE)
    by_title = {e.get("title"): i for i, (e, _) in enumerate(entries)}

    index_records, text_records, kifu_records, image_records = [], [], [], []
    for i, (e, parent) in enumerate(entries):
        if e.get("empty"):
            index_records.append(record([]))
            continue
        links = {"own": i, "parent": parent, "next": NONE, "child": NONE, "text": NONE,
                 "content": NONE, "reference": NONE, "comparison": NONE}
        later = [j for j in range(i + 1, len(entries)) if entries[j][1] == parent and not entries[j][0].get("empty")]
        links["next"] = later[0] if later else NONE
        kids = [j for j in range(i + 1, len(entries)) if entries[j][1] == i and not entries[j][0].get("empty")]
        links["child"] = kids[0] if kids else NONE
        if e.get("reference"):
            links["reference"] = by_title[e["reference"]]
        if e.get("comparison"):
            links["comparison"] = by_title[e["comparison"]]

        pages = page_list(e)
        first_text = len(text_records)
        for k, p in enumerate(pages):
            own = len(text_records)
            nxt = p.get("next", own + 1 if k + 1 < len(pages) else NONE)
            text = utf16z(p.get("text", ""))
            text_offset = book.add_data(text)
            audio_offset = audio_size = tenths = 0
            if p.get("audio"):
                audio_offset, audio_size, tenths = book.add_audio(p["audio"])
            (ol, oh), (nl, nh) = split_id(own), split_id(nxt)
            first, last = p.get("moves", [0, 0])
            text_records.append(record([
                field(T_RAW, 1, u16(ol) + u16(nl)),
                field(T_BYTES, 2, bytes([oh, nh])),
                field(T_SHORTS, 4, u16(p.get("flags", 0))),
                field(T_BYTES, 5, u8(max(0, last - first))),
                field(T_SHORTS, 6, u16(first & 0xFFF)),
                field(T_SHORTS, 7, u16(tenths)),
                field(T_LONGS, 8, u32(len(text))),
                field(T_LONGS, 9, u32(audio_size)),
                field(T_LONGS, 10, u32(text_offset)),
                field(T_LONGS, 11, u32(audio_offset)),
                field(T_SHORTS, 12, u16(p.get("sequence", 0))),
            ]))
        if pages:
            links["text"] = first_text

        if e.get("diagram"):
            number = len(kifu_records)
            diagram = e["diagram"]
            kind = DIAGRAM_KINDS[diagram.get("kind")]
            book.kinds.add(kind)
            item = kifu_item(diagram, number)
            offset = book.add_data(item)
            (kl, kh), (el, eh) = split_id(number), split_id(i)
            kifu_records.append(record([
                field(T_RAW, 1, u16(kl) + u16(el)),
                field(T_BYTES, 2, bytes([kh, eh])),
                field(T_BYTES, 5, u8(kind)),
                field(T_BYTES, 6, u8(0)),
                field(T_LONGS, 7, u32(len(item))),
                field(T_LONGS, 8, u32(offset)),
                field(T_LONGS, 9, u32(number)),
            ] + raw_fields(diagram)))
            links["content"] = number
        elif e.get("picture"):
            number = len(image_records)
            fmt, data = picture_bytes(e["picture"])
            offset = book.add_data(data)
            image_records.append(record([
                field(T_LONGS, 1, u32(number)),
                field(T_SHORTS, 2, u16(fmt)),
                field(T_SHORTS, 3, u16(0)),
                field(T_LONGS, 4, u32(len(data))),
                field(T_LONGS, 5, u32(offset)),
            ]))
            links["content"] = -2 - number

        links.update({k: v for k, v in e.get("links", {}).items()})
        order = ("own", "parent", "next", "child", "text", "content", "reference", "comparison")
        parts = [split_id(links[k]) for k in order]
        index_records.append(record(omit(e, [
            field(T_RAW, 1, b"".join(u16(lo) for lo, _ in parts)),
            field(T_RAW, 2, bytes(hi for _, hi in parts)),
            field(T_BYTES, 10, u8(e.get("kind", 0))),
            field(T_BYTES, 11, u8(e.get("level", 0))),
            field(T_BYTES, 12, u8(e.get("display", 0))),
            field(T_BYTES, 13, u8(index_flags(e))),
            field(T_SHORTS, 14, u16(e.get("end_move", 0))),
            field(T_SHORTS, 15, u16(e.get("sequence", 0))),
            field(T_SHORTS, 16, u16(e.get("numbering_start", 0))),
            field(T_SHORTS, 17, u16(e.get("initial_move", 0))),
            string_field(18, e.get("title", "")),
            string_field(19, e.get("second_title", "")),
            string_field(20, e.get("text3", "")),
        ]) + raw_fields(e)))

    keys = [record([field(T_SHORTS, 1, u16(a)), string_field(2, text), field(T_SHORTS, 3, u16(b))])
            for a, text, b in d.get("appendix_keys", [])]
    return book.assemble(POOL_MAGIC, [
        ("index", (index_records, len(index_records))),
        ("descText", (text_records, len(text_records))),
        ("kifu", (kifu_records, len(kifu_records))),
        ("image", (image_records, len(image_records))),
        ("appendixKey", (keys, len(keys))),
    ])


def write_flat(book):
    d = book.desc
    index_records, desc_records = [], []
    text_records, kifu_records, image_records, audio_records = [], [], [], []

    def add_page(e):
        """The record's single page: (descText record, audio record, audio length)."""
        pages = page_list(e)
        if len(pages) > 1:
            raise SystemExit("make_book: a flat record holds one page")
        if not pages:
            return NONE, NONE, 0
        p = pages[0]
        text = utf16z(p.get("text", ""))
        t = len(text_records)
        text_records.append(record([field(T_LONGS, 1, u32(len(text))), field(T_LONGS, 2, u32(book.add_data(text)))]))
        if not p.get("audio"):
            return t, NONE, 0
        offset, size, tenths = book.add_audio(p["audio"])
        a = len(audio_records)
        audio_records.append(record([field(T_LONGS, 1, u32(size)), field(T_LONGS, 2, u32(offset))]))
        return t, a, tenths

    def add_descs(items):
        """Writes description records for items (and their nested children); the first's number."""
        numbers = []
        for e in items:
            n = len(desc_records)
            desc_records.append(None)
            numbers.append(n)
            t, a, tenths = add_page(e)
            k = NONE
            if e.get("diagram"):
                k = len(kifu_records)
                kind = DIAGRAM_KINDS[e["diagram"].get("kind")]
                book.kinds.add(kind)
                item = kifu_item(e["diagram"], k)
                kifu_records.append(record([
                    field(T_LONGS, 1, u32(len(item))),
                    field(T_LONGS, 2, u32(book.add_data(item))),
                    field(T_SHORTS, 3, u16(0) + u16(kind)),
                ]))
            child = add_descs(e.get("children", []))
            desc_records[n] = [
                string_field(2, e.get("title", "")),
                field(T_LONGS, 3, u32(t)),
                field(T_LONGS, 4, u32(((e.get("sequence", 0) & 0xFFFF) << 16) | (k & 0xFFFF))),
                field(T_BYTES, 5, bytes([index_flags(e), e.get("display", 0)])),
                field(T_SHORTS, 6, u16(e.get("end_move", 0))),
                field(T_SHORTS, 7, u16(e.get("numbering_start", 0))),
                field(T_LONGS, 9, u32(a)),
                field(T_SHORTS, 10, u16(tenths)),
                field(T_LONGS, 12, u32(child)),
            ] + raw_fields(e)
        for n, nxt in zip(numbers, numbers[1:] + [NONE]):
            desc_records[n] = record(omit(items[numbers.index(n)], [field(T_LONGS, 1, u32(nxt))] + desc_records[n]))
        return numbers[0] if numbers else NONE

    for e in d.get("entries", []):
        if e.get("empty"):
            index_records.append(record([]))
            continue
        if e.get("diagram"):
            raise SystemExit("make_book: in the flat layout only description records hold diagrams")
        t, a, tenths = add_page(e)
        img = NONE
        if e.get("picture"):
            fmt, data = picture_bytes(dict(e["picture"], format="bmp"))
            img = len(image_records)
            image_records.append(record([field(T_LONGS, 1, u32(len(data))), field(T_LONGS, 2, u32(book.add_data(data)))]))
        kids = e.get("children", [])
        first_desc = add_descs(kids)
        index_records.append(record(omit(e, [
            field(T_BYTES, 2, bytes([e.get("kind", 0), e.get("level", 0)])),
            string_field(4, e.get("title", "")),
            field(T_SHORTS, 6, u16(len(kids))),
            field(T_LONGS, 7, u32(t)),
            field(T_LONGS, 8, u32(first_desc)),
            field(T_LONGS, 9, u32(a)),
            field(T_SHORTS, 10, u16(tenths)),
            field(T_LONGS, 11, u32(img)),
        ]) + raw_fields(e)))

    return book.assemble(FLAT_MAGIC, [
        ("index", (index_records, len(index_records))),
        ("desc", (desc_records, len(desc_records))),
        ("descText", (text_records, len(text_records))),
        ("kifu", (kifu_records, len(kifu_records))),
        ("image", (image_records, len(image_records))),
        ("audio", (audio_records, len(audio_records))),
    ])


def installer_bytes(book, content, audio):
    cover = b""
    cover_format = 0
    if book.desc.get("cover"):
        fmt, cover = picture_bytes(dict(book.desc["cover"], format="png"))
        cover_format = 1
    block0 = bytearray(512)
    book_offset = 1024
    struct.pack_into("<I", block0, 0, book_offset)
    struct.pack_into("<I", block0, 4, INSTALLER_MAGIC)
    struct.pack_into("<I", block0, 16, book_offset)
    struct.pack_into("<I", block0, 24, len(content))
    struct.pack_into("<I", block0, 32, len(audio))
    struct.pack_into("<I", block0, 348, book_offset + len(content) + len(audio) if cover else 0)
    struct.pack_into("<I", block0, 352, len(cover))
    struct.pack_into("<H", block0, 372, cover_format)
    return bytes(block0) + content[:512] + content + audio + cover


def large_description(entries, pages, diagrams):
    """A book of the given size: chapters of ten entries, pages spread evenly, a diagram on
    every entry until there are enough."""
    moves = ";".join(f"{'BW'[m % 2]}[{chr(97 + (m * 7) % 19)}{chr(97 + (m * 11) % 19)}]" for m in range(60))
    out = []
    for i in range(entries):
        n = pages * (i + 1) // entries - pages * i // entries
        e = {"title": f"Entry {i + 1}", "level": 1 if i % 10 == 0 else 2,
             "pages": [f"Page {k + 1} of entry {i + 1}. " + "Text of the lesson. " * 12 for k in range(n)]}
        if i < diagrams:
            e["diagram"] = {"sgf": f"(;SZ[19];{moves})", "kind": "joseki" if i % 2 else None}
        if i % 10 == 0:
            out.append(dict(e, children=[]))
        else:
            out[-1]["children"].append(e)
    return {"identifier": "LARGEBOOK", "title": "Large book", "layout": "pool", "book_id": 4000, "entries": out}


def write_book(desc, out_dir, audio_cache):
    book = Book(desc, audio_cache)
    content = write_flat(book) if desc.get("layout") == "flat" else write_pool(book)
    os.makedirs(out_dir, exist_ok=True)
    base = os.path.join(out_dir, book.identifier)
    with open(base + ".GOBOOK", "wb") as f:
        f.write(content)
    if book.audio:
        with open(base + ".GOADIO", "wb") as f:
            f.write(book.audio)
    elif os.path.exists(base + ".GOADIO"):
        os.remove(base + ".GOADIO")
    if desc.get("installer"):
        with open(base + ".gbinst", "wb") as f:
            f.write(installer_bytes(book, content, bytes(book.audio)))


def main(argv):
    if len(argv) == 6 and argv[1] == "--large":
        write_book(large_description(int(argv[2]), int(argv[3]), int(argv[4])), argv[5], {})
        return 0
    if len(argv) != 3:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        desc = json.load(f)
    cache = {}
    for one in desc if isinstance(desc, list) else [desc]:
        write_book(one, argv[2], cache)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
