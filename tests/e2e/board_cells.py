#!/usr/bin/python3
"""Reads the board off a picture of the game window (xwd of a 24-bit TrueColor window) whose
width is a whole number of square cells: each cell is known by its pixels, all black when empty.

Usage:
  board_cells.py pick PICTURE COLUMNS ROWS
      prints "x y" (window pixels) of the middle of a ball that has a neighbour of its kind
  board_cells.py check BEFORE AFTER COLUMNS ROWS X Y
      checks that the group of the ball at window pixel X, Y in BEFORE is all that AFTER lacks:
      as many balls fewer of that kind, as many of every other kind
Exits 1 with what differs."""

import collections
import struct
import sys


def read_xwd(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line, colours = fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel != 32 or byte_order != 0:
        sys.exit(f"{path}: only 32-bit pixels, least significant byte first, are read")
    start = header_size + 12 * colours
    rows = [data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
            for y in range(height)]
    return width, height, rows


def read_board(path, columns, rows):
    width, _, picture = read_xwd(path)
    if width % columns:
        sys.exit(f"{path}: {width} pixels are no whole number of {columns} cells")
    extent = width // columns
    board = {}
    for row in range(rows):
        for column in range(columns):
            pixels = tuple(picture[row * extent + y][4 * column * extent:4 * (column + 1) * extent]
                           for y in range(extent))
            # The unused fourth byte of each pixel may hold anything.
            pixels = tuple(bytes(b for i, b in enumerate(line) if i % 4 != 3) for line in pixels)
            board[column, row] = None if not any(any(line) for line in pixels) else pixels
    return extent, board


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


def pick(picture, columns, rows):
    extent, board = read_board(picture, columns, rows)
    for (column, row), kind in sorted(board.items(), key=lambda item: (item[0][1], item[0][0])):
        if kind is not None and len(group(board, (column, row))) > 1:
            print(column * extent + extent // 2, row * extent + extent // 2)
            return
    sys.exit("no ball with a neighbour of its kind")


def check(before, after, columns, rows, x, y):
    extent, old = read_board(before, columns, rows)
    _, new = read_board(after, columns, rows)
    cell = (x // extent, y // extent)
    kind = old[cell]
    removed = len(group(old, cell))
    expected = census(old)
    expected[kind] -= removed
    expected = +expected
    if census(new) != expected:
        sys.exit(f"the group of {removed} at cell {cell} was not all that went: "
                 f"{sum(census(old).values())} balls before, {sum(census(new).values())} after")


if sys.argv[1] == "pick":
    pick(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
else:
    check(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6]),
          int(sys.argv[7]))
