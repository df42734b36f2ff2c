#!/usr/bin/env python3
"""Reads a picture of the game window taken with `xwd` and prints what each board cell shows, one
line per row: '.' black (no ball), 'Y' the keyboard cursor's yellow, 'W' pure white (a mark on the
ball or the outline of a group: the balls of the five-colour presets have no white of their own),
'o' any other ball.

usage: board_cells.py PICTURE.xwd CELL_PIXELS COLUMNS ROWS
"""
import struct
import sys

YELLOW = (0xFF, 0xFF, 0x00)
WHITE = (0xFF, 0xFF, 0xFF)
BLACK = (0, 0, 0)


def read_xwd(path):
    """Width, height and a function giving the (r, g, b) of a pixel, for 24- and 32-bit
    true-colour pictures as Xvfb gives them."""
    with open(path, "rb") as file:
        data = file.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    colours = fields[19]
    if bits_per_pixel != 32:
        sys.exit(f"board_cells: {bits_per_pixel} bits per pixel are not read")
    pixels = data[header_size + 12 * colours:]
    order = "<I" if byte_order == 0 else ">I"

    def channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return (value & mask) >> shift

    def pixel(x, y):
        (value,) = struct.unpack_from(order, pixels, y * bytes_per_line + 4 * x)
        return (channel(value, red_mask), channel(value, green_mask), channel(value, blue_mask))

    return width, height, pixel


def cell_kind(pixel, left, top, size):
    colours = {pixel(x, y) for y in range(top, top + size) for x in range(left, left + size)}
    if YELLOW in colours:
        return "Y"
    if WHITE in colours:
        return "W"
    return "." if colours == {BLACK} else "o"


def main():
    path, cell, columns, rows = sys.argv[1], *map(int, sys.argv[2:5])
    width, height, pixel = read_xwd(path)
    if width < columns * cell or height < rows * cell:
        sys.exit(f"board_cells: a picture of {width}x{height} holds no {columns}x{rows} board")
    for row in range(rows):
        print("".join(cell_kind(pixel, column * cell, row * cell, cell)
                      for column in range(columns)))


if __name__ == "__main__":
    main()
