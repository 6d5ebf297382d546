#!/usr/bin/python3
"""Makes the orientation fixtures: one stored page written with each of the eight orientations, and Pillow's
ImageOps.exif_transpose of each as the upright page.

  orientation_N.jpg          the page as a JPEG (quality 100, no chroma subsampling) with an EXIF Orientation N
  orientation_N.tif          the page as an uncompressed RGB TIFF with the Orientation tag N
  orientation_N_upright.png  ImageOps.exif_transpose of the page with an EXIF Orientation N, read back from a
                             lossless PNG: the page as a viewer shows it. (Not from the TIFF: Pillow's own
                             TIFF reading already mirrors orientations 2 to 4, 6 and 8.)

The stored page is 24 x 16 pixels of six flat 8 x 8 blocks, one colour each, so that every orientation gives a
different picture and the JPEG's blocks decode to their colours within a level or two.

Run from anywhere: /usr/bin/python3 tests/data/make_orientation_fixtures.py
"""

import io
import os

from PIL import Image, ImageOps

HERE = os.path.dirname(os.path.abspath(__file__))
COLOURS = [(230, 30, 40), (40, 200, 60), (30, 60, 220), (240, 220, 40), (40, 210, 220), (200, 50, 200)]


def stored_page():
    page = Image.new("RGB", (24, 16))
    for index, colour in enumerate(COLOURS):
        x, y = (index % 3) * 8, (index // 3) * 8
        page.paste(colour, (x, y, x + 8, y + 8))
    return page


def main():
    page = stored_page()
    for orientation in range(1, 9):
        exif = Image.Exif()
        exif[0x0112] = orientation
        page.save(os.path.join(HERE, "orientation_%d.jpg" % orientation), quality=100, subsampling=0,
                  exif=exif.tobytes())
        page.save(os.path.join(HERE, "orientation_%d.tif" % orientation), tiffinfo={0x0112: orientation})
        lossless = io.BytesIO()
        page.save(lossless, "PNG", exif=exif.tobytes())
        lossless.seek(0)
        with Image.open(lossless) as written:
            ImageOps.exif_transpose(written).save(os.path.join(HERE, "orientation_%d_upright.png" % orientation))


if __name__ == "__main__":
    main()
