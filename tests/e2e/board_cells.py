#!/usr/bin/env python3
"""Reads the board off a picture of the game window taken with `xwd` (a 24- or 32-bit true-colour
window, as Xvfb gives them) whose width is a whole number of square cells, scaled down or not:
each cell is known by its pixels, all black when empty.

Usage:
  board_cells.py show PICTURE COLUMNS ROWS
      prints what each cell shows, one line per row: '.' black (no ball), 'Y' the keyboard
      cursor's yellow, 'W' pure white (a mark on the ball or the outline of a group: the balls of
      the five-colour presets have no white of their own), 'o' any other ball
  board_cells.py pick PICTURE COLUMNS ROWS
      prints "x y" (window pixels) of the middle of a ball that has a neighbour of its kind
  board_cells.py check BEFORE AFTER COLUMNS ROWS X Y
      checks that the group of the ball at window pixel X, Y in BEFORE is all that AFTER lacks:
      as many balls fewer of that kind, as many of every other kind
Exits 1 with what differs."""

import collections
import struct
import sys

YELLOW = (0xFF, 0xFF, 0x00)
WHITE = (0xFF, 0xFF, 0xFF)


def read_xwd(path):
    """Width, the picture's lines as they are stored, and how to read them: the byte order of a
    pixel and the masks of its red, green and blue."""
    with open(path, "rb") as file:
        data = file.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    colours = fields[19]
    if bits_per_pixel != 32:
        sys.exit(f"{path}: {bits_per_pixel} bits per pixel are not read")
    start = header_size + 12 * colours
    lines = [data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
             for y in range(height)]
    return width, lines, "little" if byte_order == 0 else "big", masks


def read_board(path, columns, rows):
    """The cells' side in pixels, and each cell by (column, row): None when all black, else its
    lines of pixels, each line one number, with the bits that hold no colour cleared."""
    width, lines, order, masks = read_xwd(path)
    if width % columns:
        sys.exit(f"{path}: {width} pixels are no whole number of {columns} cells")
    extent = width // columns
    if len(lines) < rows * extent:
        sys.exit(f"{path}: {len(lines)} lines hold no {rows} rows of {extent} pixels")
    colour_bits = int.from_bytes((masks[0] | masks[1] | masks[2]).to_bytes(4, order) * extent,
                                 order)
    board = {}
    for row in range(rows):
        for column in range(columns):
            cell = tuple(int.from_bytes(lines[row * extent + y][4 * column * extent:
                                                                4 * (column + 1) * extent],
                                        order) & colour_bits
                         for y in range(extent))
            board[column, row] = cell if any(cell) else None
    return extent, board, (order, masks)


def cell_kind(cell, extent, form):
    if cell is None:
        return "."
    order, masks = form
    shifts = [(mask & -mask).bit_length() - 1 for mask in masks]
    colours = set()
    for line in cell:
        for value in struct.unpack(("<" if order == "little" else ">") + f"{extent}I",
                                   line.to_bytes(4 * extent, order)):
            colours.add(tuple((value & mask) >> shift for mask, shift in zip(masks, shifts)))
    if YELLOW in colours:
        return "Y"
    return "W" if WHITE in colours else "o"


def group(board, start):
    kind, seen, todo = board[start], {start}, [start]
    while todo:
        column, row = todo.pop()
        for neighbour in ((column + 1, row), (column - 1, row), (column, row + 1), (column, row - 1)):
            if neighbour not in seen and board.get(neighbour) == kind:
                seen.add(neighbour)
                todo.append(neighbour)
    return seen


def census(board):
    return collections.Counter(kind for kind in board.values() if kind is not None)


def show(picture, columns, rows):
    extent, board, form = read_board(picture, columns, rows)
    for row in range(rows):
        print("".join(cell_kind(board[column, row], extent, form) for column in range(columns)))


def pick(picture, columns, rows):
    extent, board, _ = read_board(picture, columns, rows)
    for (column, row), kind in sorted(board.items(), key=lambda item: (item[0][1], item[0][0])):
        if kind is not None and len(group(board, (column, row))) > 1:
            print(column * extent + extent // 2, row * extent + extent // 2)
            return
    sys.exit("no ball with a neighbour of its kind")


def check(before, after, columns, rows, x, y):
    extent, old, _ = read_board(before, columns, rows)
    _, new, _ = read_board(after, columns, rows)
    cell = (x // extent, y // extent)
    kind = old[cell]
    removed = len(group(old, cell))
    expected = census(old)
    expected[kind] -= removed
    expected = +expected
    if census(new) != expected:
        sys.exit(f"the group of {removed} at cell {cell} was not all that went: "
                 f"{sum(census(old).values())} balls before, {sum(census(new).values())} after")


def main():
    command, arguments = sys.argv[1], sys.argv[2:]
    if command == "show":
        show(arguments[0], int(arguments[1]), int(arguments[2]))
    elif command == "pick":
        pick(arguments[0], int(arguments[1]), int(arguments[2]))
    elif command == "check":
        check(arguments[0], arguments[1], *map(int, arguments[2:6]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
