#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes zorvikan.ico: one 70 x 85 picture with 16 colours (4 bits per pixel).

An ICO file is a 6-byte directory header, one 16-byte entry per picture, then each picture as a
BMP without its file header: a 40-byte BITMAPINFOHEADER whose height counts the colour rows and
the mask rows together, the palette (B, G, R, 0 per colour), the colour rows bottom-up with each
row padded to 4 bytes, then the 1-bit transparency mask rows, bottom-up and padded the same way.
Run once; the output is committed.
"""
import struct
import sys

WIDTH, HEIGHT = 70, 85
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]  # R, G, B: the 16 colours of the standard palette
BLACK, GREY, WHITE, BLUE, GREEN, RED, OLIVE = 0, 8, 15, 12, 2, 9, 3


def picture():
    """A test sheet: white paper with four answer rows, a tick in two boxes."""
    pixels = [[OLIVE] * WIDTH for _ in range(HEIGHT)]
    for y in range(4, HEIGHT - 4):
        for x in range(6, WIDTH - 6):
            pixels[y][x] = WHITE if 6 < x < WIDTH - 7 and 4 < y < HEIGHT - 5 else BLACK
    for row in range(4):
        top = 14 + row * 17
        for y in range(top, top + 9):
            for x in range(12, 21):
                edge = y in (top, top + 8) or x in (12, 20)
                if edge:
                    pixels[y][x] = BLACK
        for x in range(26, WIDTH - 12):
            pixels[top + 4][x] = GREY
        if row in (1, 3):
            for i in range(5):
                pixels[top + 3 + i // 2][13 + i] = GREEN
                pixels[top + 7 - i][16 + i] = GREEN
    for x in range(12, WIDTH - 12):
        pixels[8][x] = BLUE
    return pixels


def ico_bytes():
    pixels = picture()
    colour_row = (WIDTH * 4 + 31) // 32 * 4
    mask_row = (WIDTH + 31) // 32 * 4
    colours = bytearray()
    for y in reversed(range(HEIGHT)):
        row = bytearray(colour_row)
        for x in range(WIDTH):
            row[x // 2] |= pixels[y][x] << (0 if x % 2 else 4)
        colours += row
    mask = bytes(mask_row * HEIGHT)  # every pixel opaque
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT * 2, 1, 4, 0,
                       len(colours) + len(mask), 0, 0, 16, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE)
    image = info + palette + colours + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", WIDTH, HEIGHT, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "zorvikan.ico"
    with open(out, "wb") as f:
        f.write(ico_bytes())
