#!/usr/bin/env python3
"""Decodes an image file with Pillow, a decoder written elsewhere, for the tests to compare with.

    pillow_decode.py IN OUT [FRAME]

OUT gets one text line "FORMAT WIDTH HEIGHT DPI_X DPI_Y" (0 0 when the file records no resolution),
then the pixels of the frame (the first unless FRAME, counted from 0, is given) as RGBA bytes, top row
first.
"""
import sys

from PIL import Image


def main(source, target, frame=0):
    with Image.open(source) as image:
        image.seek(frame)
        image.load()
        dpi = image.info.get("dpi", (0, 0))
        rgba = image.convert("RGBA")
        with open(target, "wb") as out:
            out.write(b"%s %d %d %.4f %.4f\n" % (image.format.encode(), image.width, image.height,
                                                   float(dpi[0]), float(dpi[1])))
            out.write(rgba.tobytes())


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 0)
