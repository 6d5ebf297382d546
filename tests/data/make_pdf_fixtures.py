#!/usr/bin/python3
"""Makes the G4 TIFF fixtures of the PDF documents' tests, with ImageMagick (/usr/bin/convert) and
libtiff's tiffcp.

  pdf_g4_strips.tif  one page, 40 x 30 pixels at 200 dpi, min-is-white, in strips of 8 rows (the last of 6)
  pdf_g4_pages.tif   three pages, one strip each: 40 x 30 at 200 dpi, 24 x 40 at 300 x 150 dpi,
                     16 x 16 without a resolution; min-is-white

The strokes: pixel (x, y) of page p is black where (x + 2y + 3p) % 7 < 2 or x == y, so that every row and
column differs and a strip placed wrongly shows.

Run from anywhere: /usr/bin/python3 tests/data/make_pdf_fixtures.py
"""

import os
import subprocess
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
CONVERT = "/usr/bin/convert"
TIFFCP = "/usr/bin/tiffcp"


def strokes(width, height, page=0):
    image = Image.new("1", (width, height), 1)
    for y in range(height):
        for x in range(width):
            if (x + 2 * y + 3 * page) % 7 < 2 or x == y:
                image.putpixel((x, y), 0)
    return image


def g4(pages, name, rows_per_strip=None):
    """Each page through ImageMagick (min-is-white G4 with its density), then joined by libtiff's tiffcp,
    which also cuts the strips."""
    with tempfile.TemporaryDirectory() as folder:
        singles = []
        for number, (width, height, density) in enumerate(pages):
            source = os.path.join(folder, "page%d.png" % number)
            single = os.path.join(folder, "page%d.tif" % number)
            strokes(width, height, number).save(source)
            resolution = ["-units", "PixelsPerInch", "-density", density] if density else ["-units", "Undefined"]
            subprocess.run([CONVERT, source, "-strip", *resolution, "-compress", "Group4", single], check=True)
            singles.append(single)
        strips = ["-r", str(rows_per_strip)] if rows_per_strip else []
        subprocess.run([TIFFCP, "-c", "g4", *strips, *singles, os.path.join(HERE, name)], check=True)


def main():
    g4([(40, 30, "200")], "pdf_g4_strips.tif", rows_per_strip=8)
    g4([(40, 30, "200"), (24, 40, "300x150"), (16, 16, None)], "pdf_g4_pages.tif")
    for name in ("pdf_g4_strips.tif", "pdf_g4_pages.tif"):
        with Image.open(os.path.join(HERE, name)) as image:
            for page in range(image.n_frames):
                image.seek(page)
                width, height = image.size
                want = strokes(width, height, page) if name == "pdf_g4_pages.tif" else strokes(40, 30)
                assert image.convert("1").tobytes() == want.tobytes(), (name, page)


if __name__ == "__main__":
    main()
