#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Whether a screenshot (raw RGB, 8 bits a channel) shows a sharp picture: lines one pixel wide, so
# that fewer than half of the lit pixels lie in a block of 2x2 alike (all of them would, were the
# picture scaled by two), lines that light less than a quarter of the screen (pixels read from
# memory that holds no picture light most of it), and lit pixels both left of column LEFT and from
# column RIGHT on, past the 640x480 frame as scaled to the screen's height on either side. Exits 0
# when all hold.
#   thin_lines_past_the_frame.py SHOT.rgb WIDTH HEIGHT LEFT RIGHT
# A look must take well under the second that a picture stays, so the pixels are compared with
# their neighbours a whole plane at a time, each plane one big number of a byte a pixel.
import re
import sys

data = open(sys.argv[1], "rb").read()
width, height, left, right = (int(v) for v in sys.argv[2:])
count = width * height
planes = [int.from_bytes(data[channel::3], "big") for channel in range(3)]


# One byte a pixel, not zero where the pixel differs from the one `back` pixels before it.
def differs_from(back):
    difference = 0
    for plane in planes:
        difference |= plane ^ (plane >> (8 * back))
    return difference


lit_mask = (planes[0] | planes[1] | planes[2]).to_bytes(count, "big")
lit = [found.start() for found in re.finditer(rb"[^\x00]", lit_mask)]
left_of_frame = any(pixel % width < left for pixel in lit)
right_of_frame = any(pixel % width >= right for pixel in lit)

# A block of 2x2 alike, marked at its bottom right pixel: that pixel is as the one left of it and
# the one above it, and the one above is as the one left of that.
left_differs = differs_from(1)
apart = left_differs | differs_from(width) | (left_differs >> (8 * width))
alike = bytearray(apart.to_bytes(count, "big").translate(bytes([1]) + bytes(255)))
# Blocks have no bottom right pixel in the top row or the left column.
alike[0:width] = bytes(width)
alike[0::width] = bytes(height)
alike += bytes(width + 1)


# A pixel of a block of 2x2 alike: every one, were the picture scaled by two.
def in_block(pixel):
    return alike[pixel] or alike[pixel + 1] or alike[pixel + width] or alike[pixel + width + 1]


blocks = sum(1 for pixel in lit if in_block(pixel))
thin = lit and blocks < len(lit) // 2 and len(lit) < count // 4
sys.exit(0 if thin and left_of_frame and right_of_frame else 1)
