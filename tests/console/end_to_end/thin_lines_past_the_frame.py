#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Whether a screenshot (raw RGB, 8 bits a channel) shows a sharp picture: lines one pixel wide, so
# that fewer than half of the lit pixels lie in a block of 2x2 alike (all of them would, were the
# picture scaled by two), and lit pixels left of column LEFT or from column RIGHT on, past the
# 640x480 frame as scaled to the screen's height. Exits 0 when both hold.
#   thin_lines_past_the_frame.py SHOT.rgb WIDTH HEIGHT LEFT RIGHT
import sys
data = open(sys.argv[1], "rb").read()
width, height, left, right = (int(v) for v in sys.argv[2:])
at = lambda x, y: data[3 * (y * width + x):3 * (y * width + x) + 3]
black = bytes(3)
lit = [(x, y) for y in range(height) for x in range(width) if at(x, y) != black]
outside = sum(1 for x, _ in lit if x < left or x >= right)
# A pixel of a block of 2x2 alike: every one, were the picture scaled by two.
def in_block(x, y):
    c = at(x, y)
    for dx in (-1, 0):
        for dy in (-1, 0):
            if all(0 <= x + dx + i < width and 0 <= y + dy + j < height and
                   at(x + dx + i, y + dy + j) == c for i in (0, 1) for j in (0, 1)):
                return True
    return False
blocks = sum(1 for x, y in lit if in_block(x, y))
thin = lit and blocks < len(lit) // 2
sys.exit(0 if thin and outside > 0 else 1)
