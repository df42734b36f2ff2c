#!/usr/bin/python3
"""Counts the places in a screenshot that show a ball of a sprite sheet exactly, pixel for
pixel: how many of the board's cells a compositor really shows as painted.

Usage: count_sprites.py SCREENSHOT SHEET CELL_PIXELS
Both pictures are 8-bit RGB or RGBA PNG files without interlacing; prints the count."""

import struct
import sys
import zlib


def read_png(path):
    """Returns width, height and the rows as bytes of RGB triples."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    position, header, compressed = 8, None, b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        sys.exit(f"{path}: only 8-bit RGB or RGBA without interlacing is read")
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(compressed)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                nearest = min((abs(guess - left), 0), (abs(guess - up), 1),
                              (abs(guess - corner), 2))[1]
                line[x] = (line[x] + (left, up, corner)[nearest]) & 0xFF
        previous = line
        if channels == 4:
            line = bytearray(b for i, b in enumerate(line) if i % 4 != 3)
        rows.append(bytes(line))
    return width, height, rows


def main():
    screenshot, sheet, cell = sys.argv[1], sys.argv[2], int(sys.argv[3])
    _, height, shot = read_png(screenshot)
    sheet_width, sheet_height, sprites_rows = read_png(sheet)
    sprites = []
    for top in range(0, sheet_height, cell):
        for left in range(0, sheet_width, cell):
            sprites.append([row[3 * left:3 * (left + cell)] for row in sprites_rows[top:top + cell]])
    found = 0
    for sprite in sprites:
        middle = cell // 2
        for y in range(middle, height - (cell - middle) + 1):
            x = shot[y].find(sprite[middle])
            while x >= 0:
                top = y - middle
                if x % 3 == 0 and all(shot[top + i][x:x + 3 * cell] == sprite[i]
                                      for i in range(cell)):
                    found += 1
                x = shot[y].find(sprite[middle], x + 1)
    print(found)


if __name__ == "__main__":
    main()
