#!/usr/bin/python3
"""Makes the small fixtures of inputs whose work must stay bounded by what they hold, and of damaged data.

  jpeg_scans_400.jpg, jpeg_scans_501.jpg  the progressive fixture with its last scan repeated until the file
                                          has that many scans (Pillow still reads both)
  png_text_claim.png, png_itxt_claim.png  a 1 x 1 PNG cut short inside a tEXt or iTXt chunk that claims
                                          2 GiB
  tiff_g4_damaged.tif                     a 64 x 48 Group 4 page (ImageMagick) with 20 bytes of its strip
                                          overwritten: libtiff's tiffcp reports "Line length mismatch"

The files a test needs to be big (tens of thousands of scans or frames, hundreds of pages, 24-megapixel
pages) are made by fuzz/make_big_cases.py instead, into a folder of the caller's choice.

Run from anywhere: /usr/bin/python3 tests/data/make_bounded_fixtures.py
"""

import os
import struct
import subprocess
import tempfile
import zlib

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))


def path(name):
    return os.path.join(HERE, name)


def jpeg_segments(data):
    """The segments of a JPEG up to EOI as (start, end) byte ranges; a scan's range runs to the next marker
    that is not a restart or stuffed byte."""
    segments, at = [], 2
    while at < len(data):
        assert data[at] == 0xFF, at
        marker = data[at + 1]
        if marker == 0xD9:
            segments.append((at, at + 2))
            break
        length = struct.unpack(">H", data[at + 2:at + 4])[0]
        end = at + 2 + length
        if marker == 0xDA:
            while not (data[end] == 0xFF and data[end + 1] not in (0x00,) and not 0xD0 <= data[end + 1] <= 0xD7):
                end += 1
        segments.append((at, end))
        at = end
    return segments


def repeat_last_scan(data, scans):
    segments = jpeg_segments(data)
    scan_ranges = [(s, e) for s, e in segments if data[s + 1] == 0xDA]
    last = scan_ranges[-1]
    extra = scans - len(scan_ranges)
    assert extra > 0
    return data[:last[1]] + data[last[0]:last[1]] * extra + data[last[1]:]


def count_scans(data):
    return sum(1 for s, _ in jpeg_segments(data) if data[s + 1] == 0xDA)


def make_jpeg_scans():
    with open(path("jpeg_rgb_420_progressive.jpg"), "rb") as f:
        source = f.read()
    for scans in (400, 501):
        data = repeat_last_scan(source, scans)
        assert count_scans(data) == scans
        with open(path(f"jpeg_scans_{scans}.jpg"), "wb") as f:
            f.write(data)
        with Image.open(path(f"jpeg_scans_{scans}.jpg")) as img:
            img.load()
            assert img.size == (24, 16), img.size


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def make_png_text():
    signature = b"\x89PNG\r\n\x1a\n"
    header = png_chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0))
    for name, kind in (("png_text_claim.png", b"tEXt"), ("png_itxt_claim.png", b"iTXt")):
        # The chunk claims 2 GiB - 1 and the file ends after a few of its bytes.
        data = signature + header + struct.pack(">I", 0x7FFFFFFF) + kind + b"Comment\0"
        with open(path(name), "wb") as f:
            f.write(data)


def make_g4_damaged():
    with tempfile.TemporaryDirectory() as folder:
        clean = os.path.join(folder, "clean.tif")
        subprocess.run(["/usr/bin/convert", "-size", "64x48", "pattern:checkerboard", "-monochrome",
                        "-compress", "Group4", clean], check=True)
        with open(clean, "rb") as f:
            data = bytearray(f.read())
        # The strip starts at offset 8; overwrite 20 bytes in its middle.
        data[20:40] = b"\xff" * 20
        with open(path("tiff_g4_damaged.tif"), "wb") as f:
            f.write(data)
        copied = subprocess.run(["tiffcp", path("tiff_g4_damaged.tif"), os.path.join(folder, "copy.tif")],
                                capture_output=True, text=True)
        assert "Line length mismatch" in copied.stderr, copied.stderr


if __name__ == "__main__":
    make_jpeg_scans()
    make_png_text()
    make_g4_damaged()
