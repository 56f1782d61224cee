#!/usr/bin/env python3
"""Builds the shipped help files from their sources; the build runs it (CMakeLists.txt).

    make_help_contents.py CONTENTS.txt OUT_DIR [IMAGE ...]

CONTENTS.txt is the help text in UTF-8. It becomes OUT_DIR/HelpContents.dat: UTF-16 little-endian
with a byte-order mark, lines ended by CR LF, every byte after the mark scrambled with the
program's key stream (shell/help/help_contents.cpp holds the same generator values). The
images, in the order given, become OUT_DIR/HelpImages.dat, numbered from 0.

The text is checked before anything is written: "?>" links and "<?name=#heading>" buttons
must name an existing heading, and "?:" pictures an existing image number.
"""
import os
import re
import struct
import sys

SEEDS = (0x2F6B1C35, 0x9A3D7E11, 0x51C4A08F, 0xE2907B63, 0x3B8F5D27, 0xC61E2A99, 0x7D05F3B1, 0x14A9C6ED)
MULTIPLIER, ADDEND, OUTPUT_SHIFT, STREAM_WORDS = 1103515245, 12345, 15, 2039

HEADER = re.compile(r"^\[([A-Z]).(\d).(\d+)\][ \t\u3000]*(.*)$")


def key_stream():
    states = list(SEEDS)
    out = bytearray()
    for k in range(STREAM_WORDS):
        states[k % 8] = (states[k % 8] * MULTIPLIER + ADDEND) & 0xFFFFFFFF
        out += struct.pack("<H", (states[k % 8] >> OUTPUT_SHIFT) & 0xFFFF)
    return bytes(out)


def check(lines, image_count):
    headings = {m.group(4) for m in map(HEADER.match, lines) if m}
    problems = []
    for number, line in enumerate(lines, 1):
        target = re.split(r"[,\s\u3000]", line[2:].lstrip(" \t\u3000"))[0]
        if line.startswith("?>") and target not in headings:
            problems.append(f"line {number}: no page is headed {line[2:].strip()!r}")
        if line.startswith("?:"):
            picture = re.match(r"\?:[ \t]*(\d+)", line)
            if not picture or int(picture.group(1)) >= image_count:
                problems.append(f"line {number}: no picture {line[2:]!r}")
        if line.startswith("<?"):
            for heading in re.findall(r"=#([^>]*)", line):
                if heading not in headings:
                    problems.append(f"line {number}: no page is headed {heading!r}")
    return problems


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    source, out_dir, images = argv[1], argv[2], argv[3:]
    with open(source, encoding="utf-8") as f:
        lines = f.read().splitlines()
    problems = check(lines, len(images))
    if problems:
        sys.exit(f"{source}:\n  " + "\n  ".join(problems))
    body = bytearray(("\r\n".join(lines) + "\r\n").encode("utf-16-le"))
    stream = key_stream()
    for i in range(len(body)):
        body[i] ^= stream[(i + 2) % len(stream)]
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "HelpContents.dat"), "wb") as f:
        f.write(b"\xff\xfe" + bytes(body))
    blobs = []
    for path in images:
        with open(path, "rb") as f:
            blobs.append(f.read())
    table, offset = b"", 0
    for blob in blobs:
        table += struct.pack("<III", 0, offset, len(blob))
        offset += len(blob)
    with open(os.path.join(out_dir, "HelpImages.dat"), "wb") as f:
        f.write(bytes(12) + struct.pack("<II", len(blobs), 20 + len(table)) + table + b"".join(blobs))


if __name__ == "__main__":
    main(sys.argv)
