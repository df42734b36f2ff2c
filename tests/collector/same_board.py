#!/usr/bin/python3
"""Compares the board of a picture of the game's window with a picture of the replay page's
canvas: the board is the window's top left corner, as large as the canvas.

Usage: same_board.py WINDOW_PICTURE CANVAS_PICTURE
Both are 8-bit RGB or RGBA PNG files without interlacing. Exits 1 with what differs.

Only antialiasing may differ: a pixel counts as the same when no channel is off by more than
TOLERANCE (rounding where a sprite's smoothed edge meets the background), and at most one pixel
in EDGE_SHARE may be off by more; a ball of another colour or a ball missing differs in far
more than that, a cell of 50 pixels being 2,500."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from count_sprites import read_png  # noqa: E402

TOLERANCE = 16
EDGE_SHARE = 500


def main():
    window_width, window_height, window = read_png(sys.argv[1])
    width, height, canvas = read_png(sys.argv[2])
    if width > window_width or height > window_height:
        sys.exit(f"the canvas, {width}×{height}, is larger than the window, "
                 f"{window_width}×{window_height}")
    differing = []
    for y in range(height):
        for x in range(width):
            ours = window[y][3 * x:3 * x + 3]
            theirs = canvas[y][3 * x:3 * x + 3]
            if max(abs(a - b) for a, b in zip(ours, theirs)) > TOLERANCE:
                differing.append((x, y, tuple(ours), tuple(theirs)))
    if len(differing) * EDGE_SHARE > width * height:
        shown = ", ".join(f"({x}, {y}): {a} ≠ {b}" for x, y, a, b in differing[:8])
        sys.exit(f"{len(differing)} of {width * height} pixels differ: {shown}")


if __name__ == "__main__":
    main()
