#!/usr/bin/python3
"""Makes the inputs that must cost bounded time and memory but are too big to commit, into a folder:

  jpeg_scans_65500.jpg     the progressive fixture with its last scan repeated to 65,500 scans (refused at 501)
  gif_frames_100000.gif    100,000 frames of one pixel on a 4000 x 4000 screen (listed without composing)
  tiff_g4_300_pages.tif    300 A4 pages at 300 dpi in Group 4, joined by libtiff's tiffcp
  floor_*                  one 6000 x 4000 page (24 megapixels) of each format and layout: TIFF strips, tiles and
                           planar (tiffcp), GIF, BMP, PNG and JPEG (ImageMagick)

The small ones (jpeg_scans_501.jpg, png_text_claim.png, gif_huge_screen.gif, ...) are fixtures in tests/data,
made by tests/data/make_bounded_fixtures.py and make_fixtures.py; they seed the load_file fuzzer.
    /usr/bin/python3 fuzz/make_big_cases.py FOLDER [--no-floor]
"""
import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data")
sys.path.insert(0, DATA)

import make_bounded_fixtures  # noqa: E402


def make_scans(folder):
    with open(os.path.join(DATA, "jpeg_rgb_420_progressive.jpg"), "rb") as f:
        data = make_bounded_fixtures.repeat_last_scan(f.read(), 65500)
    with open(os.path.join(folder, "jpeg_scans_65500.jpg"), "wb") as f:
        f.write(data)


def make_frames(folder, frames=100000, screen=4000):
    gif = b"GIF89a" + struct.pack("<HHBBB", screen, screen, 0x80, 0, 0) + bytes([0, 0, 0, 255, 255, 255])
    frame = b"\x2c" + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + b"\x02\x02\x4c\x01\x00"
    with open(os.path.join(folder, "gif_frames_100000.gif"), "wb") as f:
        f.write(gif + frame * frames + b";")


def make_pages(folder, pages=300):
    page = os.path.join(folder, "g4_page.tif")
    subprocess.run(["/usr/bin/convert", "-size", "2480x3508", "-density", "300", "plasma:fractal", "-colorspace",
                    "gray", "-threshold", "50%", "-monochrome", "-compress", "Group4", page], check=True)
    subprocess.run(["tiffcp"] + [page] * pages + [os.path.join(folder, "tiff_g4_300_pages.tif")], check=True)
    os.remove(page)


def make_floor(folder):
    source = os.path.join(folder, "floor_source.ppm")
    subprocess.run(["/usr/bin/convert", "-size", "6000x4000", "plasma:fractal", "-depth", "8", source], check=True)
    for name, options in (("floor.bmp", []), ("floor.png", []), ("floor.jpg", ["-quality", "90"]),
                          ("floor.gif", []), ("floor_strips.tif", ["-compress", "LZW"])):
        subprocess.run(["/usr/bin/convert", source] + options + [os.path.join(folder, name)], check=True)
    strips = os.path.join(folder, "floor_strips.tif")
    subprocess.run(["tiffcp", "-t", "-w", "256", "-l", "256", "-c", "lzw", strips,
                    os.path.join(folder, "floor_tiles.tif")], check=True)
    subprocess.run(["tiffcp", "-p", "separate", "-c", "lzw", strips, os.path.join(folder, "floor_planar.tif")],
                   check=True)
    os.remove(source)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    make_scans(out)
    make_frames(out)
    make_pages(out)
    if "--no-floor" not in sys.argv:
        make_floor(out)
