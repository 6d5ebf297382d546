#!/usr/bin/python3
"""Writes the seed corpus of the load_options fuzz target into fuzz/corpus/load_options/: committed fixtures of
tests/data behind a 12-byte header of options and edits (see load_options_fuzz.cpp), so that each option and
edit starts from a page that decodes.

Run from anywhere: /usr/bin/python3 fuzz/make_pages_in_seeds.py
"""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data")
OUT = os.path.join(HERE, "corpus", "load_options")

SEEDS = [
    # name, flags, width, height, crop (left, top, right, bottom)
    ("orientation_6.jpg", 0x01, 8, 8, (0, 0, 0, 0)),
    ("orientation_5.tif", 0x05, 4, 4, (0, 0, 0, 0)),
    ("orientation_8.tif", 0x19, 8, 8, (1, 1, 10, 6)),
    ("png_rgba.png", 0x02, 1, 1, (0, 0, 0, 0)),
    ("png_rgb_300x150dpi.png", 0xC8, 3, 5, (0, 0, 4, 3)),
    ("resize_photo.png", 0x44, 40, 30, (0, 0, 0, 0)),
    ("resize_photo_15.png", 0x20, 7, 7, (0, 0, 0, 0)),
    ("tiff_3pages_strips.tif", 0x90, 2, 9, (0, 0, 0, 0)),
    ("gif_animated.gif", 0x06, 2, 2, (0, 0, 0, 0)),
    ("bmp_1bpp.bmp", 0x4B, 200, 1, (0, 0, 0, 0)),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, flags, width, height, crop in SEEDS:
        with open(os.path.join(DATA, name), "rb") as source:
            body = source.read()
        header = struct.pack("<BHH4B3x", flags, width - 1, height - 1, *crop)
        stem = os.path.splitext(name)[0]
        with open(os.path.join(OUT, "%s_%02x.seed" % (stem, flags)), "wb") as seed:
            seed.write(header + body)


if __name__ == "__main__":
    main()
