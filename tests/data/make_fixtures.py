#!/usr/bin/python3
"""Makes the small image fixtures in this folder.

Encoders: Pillow and ImageMagick (/usr/bin/convert). A few BMP variants that neither writes (16-bit BI_RGB,
RLE4, RLE8 with deltas, top-down rows, the V4 header, no resolution) are assembled here with struct from the
documented layout; each of them is read back by Pillow and/or ImageMagick and compared with the pattern it
should hold, so that no file depends on our own reading of the format alone. The hostile files (a PNG that
claims 65535 x 65535 pixels) are assembled the same way on purpose.

The pixel content is a small known pattern, mirrored in platform/tests/decoders_test.cpp:
  colour(x, y)        = PAL16[(x + 3y) % 16]          7 x 5 pixels
  page colour(x, y, p)= PAL16[(x + 3y + 5p) % 16]     pages and frames p = 0, 1, 2
  two-colour(x, y)    = 1 if x > y else 0
  grey(x, y)          = 10 + 35x + 3y
  alpha(x, y)         = ALPHAS[(2x + y) % 5]
  JPEG blocks(x, y)   = PAL16[(x // 8 + 3 (y // 8)) % 16]   24 x 16 pixels, 8 x 8 flat blocks
Red and blue of PAL16 are exact in 5 bits and green in 5 and 6 bits, also under ImageMagick's truncating
8-to-5-bit scaling, so 16-bit BMPs hold them exactly.

Run from anywhere: /usr/bin/python3 tests/data/make_fixtures.py
"""

import io
import os
import struct
import subprocess
import zlib

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
CONVERT = "/usr/bin/convert"

W, H = 7, 5
JW, JH = 24, 16
PAL16 = [
    (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0),
    (0, 255, 255), (255, 0, 255), (132, 0, 33), (33, 231, 132),
    (198, 239, 66), (66, 247, 198), (247, 239, 99), (107, 247, 247),
    (99, 0, 231), (231, 255, 99), (140, 231, 173), (173, 231, 165),
]
PAL2 = [(33, 0, 132), (247, 239, 99)]
ALPHAS = [255, 0, 128, 64, 200]


def index16(x, y, page=0):
    return (x + 3 * y + 5 * page) % 16


def colour(x, y, page=0):
    return PAL16[index16(x, y, page)]


def two_colour(x, y):
    return 1 if x > y else 0


def grey(x, y):
    return 10 + 35 * x + 3 * y


def alpha(x, y):
    return ALPHAS[(2 * x + y) % 5]


def block_colour(x, y):
    return PAL16[(x // 8 + 3 * (y // 8)) % 16]


def block_grey(x, y):
    return 20 + 40 * (x // 8) + 100 * (y // 8)


def path(name):
    return os.path.join(HERE, name)


def rgb_image(page=0):
    img = Image.new("RGB", (W, H))
    img.putdata([colour(x, y, page) for y in range(H) for x in range(W)])
    return img


def rgba_image():
    img = Image.new("RGBA", (W, H))
    img.putdata([colour(x, y) + (alpha(x, y),) for y in range(H) for x in range(W)])
    return img


def palette_image(page=0, offset=0):
    """8-bit palette image; the pattern's colours sit at indices offset..offset+15."""
    img = Image.new("P", (W, H))
    pal = [0, 0, 0] * 256
    for i, c in enumerate(PAL16):
        pal[3 * (offset + i):3 * (offset + i) + 3] = list(c)
    img.putpalette(pal)
    img.putdata([offset + index16(x, y, page) for y in range(H) for x in range(W)])
    return img


def grey_image():
    img = Image.new("L", (W, H))
    img.putdata([grey(x, y) for y in range(H) for x in range(W)])
    return img


def two_colour_image(colours=PAL2):
    img = Image.new("P", (W, H))
    pal = [0, 0, 0] * 256
    for i, c in enumerate(colours):
        pal[3 * i:3 * i + 3] = list(c)
    img.putpalette(pal)
    img.putdata([two_colour(x, y) for y in range(H) for x in range(W)])
    return img


def block_image():
    img = Image.new("RGB", (JW, JH))
    img.putdata([block_colour(x, y) for y in range(JH) for x in range(JW)])
    return img


def block_grey_image():
    img = Image.new("L", (JW, JH))
    img.putdata([block_grey(x, y) for y in range(JH) for x in range(JW)])
    return img


def convert(source, destination, *options):
    """ImageMagick, with the metadata that would make files differ from run to run stripped."""
    subprocess.run([CONVERT, source, *options, "-strip", "-define", "png:exclude-chunks=date,time", destination],
                   check=True)


def read_back_im(name, channels="rgb", check=True):
    """Decodes a file with ImageMagick into a flat list of pixel tuples."""
    out = subprocess.run([CONVERT, path(name), "-depth", "8", channels + ":-"], check=check,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    n = len(channels)
    return [tuple(out[i:i + n]) for i in range(0, len(out), n)]


def read_back_im16(name, channels="rgb"):
    """Decodes a file with ImageMagick into a flat list of 16-bit pixel tuples."""
    out = subprocess.run([CONVERT, path(name), "-depth", "16", "-endian", "MSB", channels + ":-"], check=True,
                         stdout=subprocess.PIPE).stdout
    values = struct.unpack(">" + "H" * (len(out) // 2), out)
    n = len(channels)
    return [tuple(values[i:i + n]) for i in range(0, len(values), n)]


def read_back_pillow(name, mode="RGB"):
    with Image.open(path(name)) as img:
        return list(img.convert(mode).getdata())


def check(name, got, want):
    if got != want:
        raise SystemExit(f"{name}: read back differs from the pattern\n got  {got}\n want {want}")


def pattern_pixels(fn=colour, w=W, h=H):
    return [fn(x, y) for y in range(h) for x in range(w)]


def save_source(img, name):
    """A lossless temporary source for ImageMagick."""
    p = path(name)
    img.save(p)
    return p


# ---------------------------------------------------------------------------------------------- BMP

def bmp_file(info_header, palette, pixels):
    offset = 14 + len(info_header) + len(palette)
    size = offset + len(pixels)
    return b"BM" + struct.pack("<IHHI", size, 0, 0, offset) + info_header + palette + pixels


def info_header40(width, height, bits, compression, image_size, ppm=(0, 0), colours=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, image_size, ppm[0], ppm[1],
                       colours, 0)


def bmp_palette(colours):
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in colours)


def make_bmp():
    tmp_rgb = save_source(rgb_image(), "_rgb.png")
    tmp_rgba = save_source(rgba_image(), "_rgba.png")
    tmp_two = save_source(two_colour_image(), "_two.png")

    # 1, 4 and 8 bits with a BITMAPINFOHEADER; 24 bits with 300 x 150 dpi.
    convert(tmp_two, "BMP3:" + path("bmp_1bpp.bmp"), "-colors", "2", "+dither")
    convert(tmp_rgb, "BMP3:" + path("bmp_4bpp.bmp"), "-type", "Palette", "+dither", "-colors", "16")
    palette_image(offset=100).save(path("bmp_8bpp.bmp"))
    rgb_image().save(path("bmp_24bpp_300x150dpi.bmp"), dpi=(300, 150))
    rgba_image().save(path("bmp_32bpp.bmp"))  # BI_RGB: the fourth byte is not alpha
    check("bmp_1bpp.bmp", read_back_pillow("bmp_1bpp.bmp"), [PAL2[two_colour(x, y)] for y in range(H) for x in range(W)])
    check("bmp_4bpp.bmp", read_back_pillow("bmp_4bpp.bmp"), pattern_pixels())
    check("bmp_8bpp.bmp", read_back_pillow("bmp_8bpp.bmp"), pattern_pixels())

    # RLE8 as ImageMagick writes it; 16-bit bit fields in the 40-byte header (masks after it) and in V5.
    convert(tmp_rgb, "BMP3:" + path("bmp_8bpp_rle.bmp"), "-type", "Palette", "+dither", "-compress", "RLE")
    convert(tmp_rgb, "BMP:" + path("bmp_16bpp_565_v5.bmp"), "-type", "TrueColor", "-define", "bmp:subtype=RGB565")
    convert(tmp_rgb, "BMP:" + path("bmp_16bpp_555_v5.bmp"), "-type", "TrueColor", "-define", "bmp:subtype=RGB555")
    convert(tmp_rgba, "BMP:" + path("bmp_32bpp_v5_alpha.bmp"), "-type", "TrueColorAlpha")
    for name in ("bmp_8bpp_rle.bmp", "bmp_16bpp_565_v5.bmp", "bmp_16bpp_555_v5.bmp"):
        check(name, read_back_im(name), pattern_pixels())
    check("bmp_32bpp_v5_alpha.bmp", read_back_im("bmp_32bpp_v5_alpha.bmp", "rgba"),
          [colour(x, y) + (alpha(x, y),) for y in range(H) for x in range(W)])

    # OS/2 core headers (12 bytes, 3-byte palette entries).
    convert(tmp_rgb, "BMP2:" + path("bmp_os2_24bpp.bmp"), "-type", "TrueColor")
    convert(tmp_rgb, "BMP2:" + path("bmp_os2_4bpp.bmp"), "-type", "Palette", "+dither", "-colors", "16")
    for name in ("bmp_os2_24bpp.bmp", "bmp_os2_4bpp.bmp"):
        check(name, read_back_im(name), pattern_pixels())

    # V4 (108-byte) header: ImageMagick's V5 file without the four V5-only fields.
    with open(path("bmp_32bpp_v5_alpha.bmp"), "rb") as f:
        v5 = f.read()
    assert struct.unpack("<I", v5[14:18])[0] == 124
    size, _, _, offset = struct.unpack("<IHHI", v5[2:14])
    v4_header = struct.pack("<I", 108) + v5[18:14 + 108]
    v4 = b"BM" + struct.pack("<IHHI", size - 16, 0, 0, offset - 16) + v4_header + v5[14 + 124:]
    with open(path("bmp_32bpp_v4_alpha.bmp"), "wb") as f:
        f.write(v4)
    check("bmp_32bpp_v4_alpha.bmp", read_back_im("bmp_32bpp_v4_alpha.bmp", "rgba"),
          [colour(x, y) + (alpha(x, y),) for y in range(H) for x in range(W)])

    # Top-down 24-bit rows: Pillow's file with its rows reversed and a negative height.
    stride = (3 * W + 3) & ~3
    with open(path("bmp_24bpp_300x150dpi.bmp"), "rb") as f:
        bottom_up = f.read()
    offset = struct.unpack("<I", bottom_up[10:14])[0]
    rows = [bottom_up[offset + r * stride:offset + (r + 1) * stride] for r in range(H)]
    header = bytearray(bottom_up[:offset])
    struct.pack_into("<i", header, 22, -H)
    with open(path("bmp_24bpp_topdown.bmp"), "wb") as f:
        f.write(bytes(header) + b"".join(reversed(rows)))
    check("bmp_24bpp_topdown.bmp", read_back_pillow("bmp_24bpp_topdown.bmp"), pattern_pixels())

    # 16-bit BI_RGB (5-5-5), no resolution recorded.
    stride16 = (2 * W + 3) & ~3
    rows16 = b""
    for y in reversed(range(H)):
        row = b"".join(struct.pack("<H", ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))
                       for (r, g, b) in (colour(x, y) for x in range(W)))
        rows16 += row + b"\0" * (stride16 - len(row))
    with open(path("bmp_16bpp_555.bmp"), "wb") as f:
        f.write(bmp_file(info_header40(W, H, 16, 0, len(rows16)), b"", rows16))
    check("bmp_16bpp_555.bmp", read_back_im("bmp_16bpp_555.bmp"), pattern_pixels())

    # Bit fields after a 40-byte header (ImageMagick's BMP3 bit-field files lack the masks): 5-6-5, and
    # 32 bits with the channels in unusual places (blue in the top byte, red in the second lowest).
    rows565 = b""
    for y in reversed(range(H)):
        row = b"".join(struct.pack("<H", ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                       for (r, g, b) in (colour(x, y) for x in range(W)))
        rows565 += row + b"\0" * (stride16 - len(row))
    masks565 = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    with open(path("bmp_16bpp_565_v3.bmp"), "wb") as f:
        f.write(bmp_file(info_header40(W, H, 16, 3, len(rows565)), masks565, rows565))
    rows32 = b"".join(struct.pack("<I", (b << 24) | (g << 16) | (r << 8) | 0x5A)
                      for y in reversed(range(H)) for (r, g, b) in (colour(x, y) for x in range(W)))
    masks32 = struct.pack("<III", 0x0000FF00, 0x00FF0000, 0xFF000000)
    with open(path("bmp_32bpp_bitfields_v3.bmp"), "wb") as f:
        f.write(bmp_file(info_header40(W, H, 32, 3, len(rows32)), masks32, rows32))
    for name in ("bmp_16bpp_565_v3.bmp", "bmp_32bpp_bitfields_v3.bmp"):
        check(name, read_back_im(name), pattern_pixels())

    # RLE4: encoded runs and an absolute run per row.
    rle4 = b""
    for y in reversed(range(H)):
        idx = [index16(x, y) for x in range(W)]
        # absolute run of the first 4 pixels, then pairs as encoded runs of 1 or 2 pixels
        rle4 += bytes([0, 4, (idx[0] << 4) | idx[1], (idx[2] << 4) | idx[3]])
        for x in range(4, W, 2):
            if x + 1 < W:
                rle4 += bytes([2, (idx[x] << 4) | idx[x + 1]])
            else:
                rle4 += bytes([1, idx[x] << 4])
        rle4 += b"\x00\x00"
    rle4 += b"\x00\x01"
    with open(path("bmp_4bpp_rle.bmp"), "wb") as f:
        f.write(bmp_file(info_header40(W, H, 4, 2, len(rle4), colours=16), bmp_palette(PAL16), rle4))
    check("bmp_4bpp_rle.bmp", read_back_pillow("bmp_4bpp_rle.bmp"), pattern_pixels())
    check("bmp_4bpp_rle.bmp", read_back_im("bmp_4bpp_rle.bmp"), pattern_pixels())

    # RLE8 with a delta and an early end of line: skipped pixels keep index 0 (PAL2[0] here).
    # Bottom row: 3 pixels of index 1, delta (2, 1) to x = 5 of the next row up, 2 pixels of 1, end of
    # line; the next row is skipped by an end-of-line; then one run of 7 and the end of the bitmap.
    rle8 = bytes([3, 1, 0, 2, 2, 1, 2, 1, 0, 0, 0, 0, 7, 1, 0, 1])
    with open(path("bmp_8bpp_rle_delta.bmp"), "wb") as f:
        f.write(bmp_file(info_header40(W, H, 8, 1, len(rle8), colours=2), bmp_palette(PAL2), rle8))
    # ImageMagick decodes it but complains that skipped pixels left the image short of data.
    check("bmp_8bpp_rle_delta.bmp", read_back_im("bmp_8bpp_rle_delta.bmp", check=False),
          [PAL2[i] for row in rle_delta_rows() for i in row])

    for tmp in (tmp_rgb, tmp_rgba, tmp_two):
        os.remove(tmp)


def rle_delta_rows():
    """The indices of bmp_8bpp_rle_delta.bmp, top row first."""
    bottom = [1, 1, 1, 0, 0, 0, 0]
    second = [0, 0, 0, 0, 0, 1, 1]
    third = [0] * 7
    fourth = [1] * 7
    fifth = [0] * 7
    return [fifth, fourth, third, second, bottom]


# ---------------------------------------------------------------------------------------------- PNG

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)


def write_pam(name, pixels, depth, tupltype, maxval=65535):
    """A 16-bit PAM as lossless input for ImageMagick."""
    body = b"".join(struct.pack(">" + "H" * depth, *p) for p in pixels)
    header = f"P7\nWIDTH {W}\nHEIGHT {H}\nDEPTH {depth}\nMAXVAL {maxval}\nTUPLTYPE {tupltype}\nENDHDR\n"
    with open(path(name), "wb") as f:
        f.write(header.encode() + body)
    return path(name)


def wide(v):
    """A 16-bit sample whose high byte is v (the low byte is not a copy of it, so 8-bit reduction shows)."""
    return v * 256 + 0x5A


def make_png():
    rgb_image().save(path("png_rgb_300x150dpi.png"), dpi=(300, 150))
    rgb_image().save(path("png_rgb_nophys.png"))
    rgba_image().save(path("png_rgba.png"))
    grey_image().save(path("png_grey.png"))
    palette_image(offset=100).save(path("png_palette8.png"))
    palette_image().save(path("png_palette4.png"), bits=4)
    two_colour_image([(0, 0, 0), (255, 255, 255)]).convert("1").save(path("png_grey1.png"))
    g16 = Image.new("I;16", (W, H))
    g16.putdata([wide(grey(x, y)) for y in range(H) for x in range(W)])
    g16.save(path("png_grey16.png"))
    la = Image.new("LA", (W, H))
    la.putdata([(grey(x, y), alpha(x, y)) for y in range(H) for x in range(W)])
    la.save(path("png_grey_alpha.png"))
    grey_image().save(path("png_grey_trns.png"), transparency=grey(3, 1))
    rgb_image().save(path("png_rgb_trns.png"), transparency=colour(2, 2))
    # tRNS: index i gets alpha ALPHAS[i % 5]
    palette_image().save(path("png_palette_trns.png"), transparency=bytes(ALPHAS[i % 5] for i in range(16)))

    # 16-bit RGB and RGBA through ImageMagick from 16-bit PAM sources.
    src48 = write_pam("_rgb48.pam", [tuple(wide(v) for v in colour(x, y)) for y in range(H) for x in range(W)], 3,
                      "RGB")
    src64 = write_pam("_rgba64.pam",
                      [tuple(wide(v) for v in colour(x, y)) + (wide(alpha(x, y)),) for y in range(H) for x in range(W)],
                      4, "RGB_ALPHA")
    convert(src48, "PNG48:" + path("png_rgb16.png"))
    convert(src64, "PNG64:" + path("png_rgba16.png"))
    os.remove(src48)
    os.remove(src64)

    tmp_rgb = save_source(rgb_image(), "_rgb.png")
    convert(tmp_rgb, "PNG24:" + path("png_rgb_interlaced.png"), "-interlace", "PNG")
    os.remove(tmp_rgb)
    check("png_rgb_interlaced.png", read_back_im("png_rgb_interlaced.png"), pattern_pixels())
    check("png_rgb16.png", read_back_im16("png_rgb16.png"),
          [tuple(wide(v) for v in colour(x, y)) for y in range(H) for x in range(W)])
    check("png_rgba16.png", read_back_im16("png_rgba16.png", "rgba"),
          [tuple(wide(v) for v in colour(x, y) + (alpha(x, y),)) for y in range(H) for x in range(W)])
    with Image.open(path("png_rgb_interlaced.png")) as img:
        assert img.info.get("interlace") == 1, "png_rgb_interlaced.png is not interlaced"

    # Resolutions near the rounding edge: 3760 px/m is 95.504 dpi, 3756 px/m is 95.4024 dpi.
    rgb_image().save(path("png_rgb_3760x3756ppm.png"))
    with open(path("png_rgb_3760x3756ppm.png"), "rb") as f:
        data = f.read()
    data = replace_phys(data, 3760, 3756, 1)
    with open(path("png_rgb_3760x3756ppm.png"), "wb") as f:
        f.write(data)
    # pHYs with the unit unknown (an aspect ratio only).
    with open(path("png_rgb_nophys.png"), "rb") as f:
        data = f.read()
    with open(path("png_rgb_phys_aspect.png"), "wb") as f:
        f.write(replace_phys(data, 2, 1, 0))
    with Image.open(path("png_rgb_3760x3756ppm.png")) as img:
        dpi = img.info["dpi"]
        assert abs(dpi[0] - 95.504) < 0.001 and abs(dpi[1] - 95.4024) < 0.001, dpi

    # Hostile: IHDR claims 65535 x 65535 RGBA, one tiny IDAT, IEND.
    ihdr = struct.pack(">IIBBBBB", 65535, 65535, 8, 6, 0, 0, 0)
    idat = zlib.compress(b"\0" * 64)
    huge = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"IDAT", idat) + png_chunk(b"IEND", b"")
    with open(path("png_huge_claim.png"), "wb") as f:
        f.write(huge)


def replace_phys(data, x, y, unit):
    """The PNG with its pHYs chunk (if any) dropped and a new one put after IHDR."""
    out = data[:8]
    pos = 8
    while pos < len(data):
        length = struct.unpack(">I", data[pos:pos + 4])[0]
        kind = data[pos + 4:pos + 8]
        chunk = data[pos:pos + 12 + length]
        pos += 12 + length
        if kind == b"pHYs":
            continue
        out += chunk
        if kind == b"IHDR":
            out += png_chunk(b"pHYs", struct.pack(">IIB", x, y, unit))
    return out


# --------------------------------------------------------------------------------------------- JPEG

def make_jpeg():
    block_image().save(path("jpeg_rgb_300x150dpi.jpg"), quality=95, subsampling=0, dpi=(300, 150))
    block_image().save(path("jpeg_rgb_420_progressive.jpg"), quality=95, progressive=True)
    block_grey_image().save(path("jpeg_grey.jpg"), quality=95)
    block_image().convert("CMYK").save(path("jpeg_cmyk.jpg"), quality=95)
    tmp = save_source(block_image(), "_blocks.png")
    convert(tmp, path("jpeg_ycck.jpg"), "-colorspace", "CMYK", "-quality", "95", "-sampling-factor", "1x1")
    convert(tmp, path("jpeg_rgb_dpcm.jpg"), "-quality", "95", "-sampling-factor", "1x1", "-units",
            "PixelsPerCentimeter", "-density", "118")
    os.remove(tmp)
    # Check the colour transforms recorded in the Adobe markers: 0 (none) for CMYK, 2 for YCCK.
    for name, transform in (("jpeg_cmyk.jpg", 0), ("jpeg_ycck.jpg", 2)):
        with open(path(name), "rb") as f:
            data = f.read()
        at = data.find(b"Adobe")
        assert at > 0 and data[at + 11] == transform, f"{name}: Adobe transform {data[at + 11]}"


# --------------------------------------------------------------------------------------------- TIFF

def make_tiff():
    pages = [save_source(rgb_image(p), f"_page{p}.png") for p in range(3)]
    subprocess.run([CONVERT, *pages, "-compress", "LZW", "-define", "tiff:rows-per-strip=2", "-strip",
                    path("tiff_3pages_strips.tif")], check=True)
    subprocess.run([CONVERT, *pages, "-compress", "LZW", "-define", "tiff:tile-geometry=16x16", "-strip",
                    path("tiff_3pages_tiles.tif")], check=True)
    subprocess.run([CONVERT, *pages, "-compress", "None", "-strip", "TIFF64:" + path("tiff_3pages_bigtiff.tif")],
                   check=True)
    for p in pages:
        os.remove(p)
    for name in ("tiff_3pages_strips.tif", "tiff_3pages_tiles.tif", "tiff_3pages_bigtiff.tif"):
        for p in range(3):
            with Image.open(path(name)) as img:
                img.seek(p)
                check(f"{name}[{p}]", list(img.convert("RGB").getdata()),
                      [colour(x, y, p) for y in range(H) for x in range(W)])

    rgb_image().save(path("tiff_rgb_300x150dpi.tif"), dpi=(300, 150))
    rgb_image().save(path("tiff_rgb_95_5x95_4dpi.tif"), dpi=(95.5, 95.4))
    rgb_image().save(path("tiff_rgb_cm.tif"), resolution_unit=3, x_resolution=118.11, y_resolution=59.055)
    rgb_image().save(path("tiff_rgb_nores.tif"))
    rgb_image().save(path("tiff_rgb_deflate.tif"), compression="tiff_adobe_deflate")
    rgba_image().save(path("tiff_rgba.tif"), compression="tiff_lzw")
    grey_image().save(path("tiff_grey.tif"))
    palette_image(offset=100).save(path("tiff_palette.tif"))
    two_colour_image([(0, 0, 0), (255, 255, 255)]).convert("1").save(path("tiff_bilevel_g4.tif"),
                                                                      compression="group4")
    block_image().convert("CMYK").save(path("tiff_cmyk.tif"))
    src48 = write_pam("_rgb48.pam", [tuple(wide(v) for v in colour(x, y)) for y in range(H) for x in range(W)], 3,
                      "RGB")
    convert(src48, path("tiff_rgb16.tif"), "-compress", "None")
    os.remove(src48)
    check("tiff_rgb16.tif", read_back_im16("tiff_rgb16.tif"),
          [tuple(wide(v) for v in colour(x, y)) for y in range(H) for x in range(W)])
    with Image.open(path("tiff_rgb_nores.tif")) as img:
        assert 282 not in img.tag_v2 and 283 not in img.tag_v2, "tiff_rgb_nores.tif has a resolution"


# The TIFF layouts that writers other than Pillow produce: tiles of every compression, planes stored apart,
# JPEG in YCbCr, grey of 2, 4 and 16 bits, min-is-white, and alpha of every kind. Expected pixels are the
# pattern, or the pattern composed over opaque black (Pillow's composition: c * a / 255, rounded).
TIFFCP = "/usr/bin/tiffcp"


def tiffcp(source, destination, *options):
    subprocess.run([TIFFCP, *options, path(source), path(destination)], check=True)


def grey4(x, y):
    return 17 * ((x + 3 * y) % 16)


def grey2(x, y):
    return 85 * ((x + y) % 4)


def over_black(c, a):
    return (c * a + 127) // 255


def make_tiff_layouts():
    import numpy
    import tifffile

    for compression in ("none", "lzw", "zip", "packbits"):
        tiffcp("tiff_rgb_nores.tif", f"tiff_tiles_{compression}.tif", "-c", compression, "-t", "-w", "16", "-l", "16")
    tiffcp("tiff_grey.tif", "tiff_tiles_grey_none.tif", "-c", "none", "-t", "-w", "16", "-l", "16")
    tiffcp("tiff_rgb_nores.tif", "tiff_planar_separate.tif", "-p", "separate")
    tiffcp("tiff_rgba.tif", "tiff_planar_separate_rgba.tif", "-c", "none", "-p", "separate")
    tiffcp("tiff_rgba.tif", "tiff_tiles_rgba_none.tif", "-c", "none", "-t", "-w", "16", "-l", "16")
    blocks = save_source(block_image(), "_blocks.tif")
    tiffcp("_blocks.tif", "tiff_jpeg_ycbcr.tif", "-c", "jpeg:95", "-r", "16")
    tiffcp("_blocks.tif", "tiff_tiles_jpeg_ycbcr.tif", "-c", "jpeg:95", "-t", "-w", "16", "-l", "16")
    os.remove(blocks)
    for name in ("tiff_jpeg_ycbcr.tif", "tiff_tiles_jpeg_ycbcr.tif"):
        with tifffile.TiffFile(path(name)) as t:
            assert t.pages[0].photometric == 6, (name, t.pages[0].photometric)

    rgb = numpy.array([[colour(x, y) for x in range(W)] for y in range(H)], dtype=numpy.uint8)
    a8 = numpy.array([[alpha(x, y) for x in range(W)] for y in range(H)], dtype=numpy.uint8)
    g8 = numpy.array([[grey(x, y) for x in range(W)] for y in range(H)], dtype=numpy.uint8)

    def premultiplied(c, a):
        return over_black(c.astype(int), a.astype(int))

    def widened(v):
        return v.astype(numpy.uint16) * 256 + 0x5A

    def write(name, data, photometric, extrasamples=None, **options):
        tifffile.imwrite(path(name), data, photometric=photometric, extrasamples=extrasamples,
                         planarconfig="contig", metadata=None, **options)

    write("tiff_grey16.tif", widened(g8), "minisblack")
    write("tiff_grey_miniswhite.tif", 255 - g8, "miniswhite")
    write("tiff_grey_alpha.tif", numpy.dstack([g8, a8]), "minisblack", ["unassalpha"])
    write("tiff_grey_alpha_assoc.tif", numpy.dstack([premultiplied(g8, a8), a8]).astype(numpy.uint8), "minisblack",
          ["assocalpha"])
    write("tiff_grey16_alpha.tif", numpy.dstack([widened(g8), widened(a8)]), "minisblack", ["unassalpha"])
    write("tiff_rgba16.tif", numpy.dstack([widened(rgb), widened(a8)]), "rgb", ["unassalpha"])
    write("tiff_rgba_assoc.tif", numpy.dstack([premultiplied(rgb, a8[..., None]), a8]).astype(numpy.uint8), "rgb",
          ["assocalpha"])
    write("tiff_rgba16_assoc.tif",
          numpy.dstack([widened(premultiplied(rgb, a8[..., None]).astype(numpy.uint8)), widened(a8)]), "rgb",
          ["assocalpha"])
    for bits, fn in ((2, grey2), (4, grey4)):
        img = Image.new("L", (W, H))
        img.putdata([fn(x, y) for y in range(H) for x in range(W)])
        source = save_source(img, "_grey.png")
        convert(source, path(f"tiff_grey{bits}.tif"), "-depth", str(bits), "-compress", "None")
        os.remove(source)
        with tifffile.TiffFile(path(f"tiff_grey{bits}.tif")) as t:
            assert t.pages[0].bitspersample == bits, bits
        check(f"tiff_grey{bits}.tif", [p[0] for p in read_back_im(f"tiff_grey{bits}.tif")],
              [fn(x, y) for y in range(H) for x in range(W)])

    # Each file read back by Pillow, composed over black (Pillow reads no grey with associated alpha, nor
    # alpha of 16 bits).
    for name in ("tiff_tiles_none.tif", "tiff_tiles_lzw.tif", "tiff_tiles_zip.tif", "tiff_tiles_packbits.tif",
                 "tiff_planar_separate.tif"):
        with Image.open(path(name)) as img:
            check(name, list(img.convert("RGB").getdata()), pattern_pixels())
    for name in ("tiff_rgba_assoc.tif", "tiff_planar_separate_rgba.tif", "tiff_tiles_rgba_none.tif",
                 "tiff_grey_alpha.tif"):
        with Image.open(path(name)) as img:
            shown = Image.new("RGBA", img.size, (0, 0, 0, 255))
            shown.alpha_composite(img.convert("RGBA"))
            got = list(shown.convert("RGB").getdata())
        source = grey if "grey" in name else colour
        want = [tuple(over_black(v, alpha(x, y)) for v in (source(x, y),) * 3) if source is grey else
                tuple(over_black(v, alpha(x, y)) for v in colour(x, y)) for y in range(H) for x in range(W)]
        assert all(abs(a - b) <= 1 for p, q in zip(got, want) for a, b in zip(p, q)), (name, got, want)


# ---------------------------------------------------------------------------------------------- ICO

def ico_mask_bit(x, y):
    """1 (transparent) in the AND mask of the BMP entries made here."""
    return 1 if (x + 2 * y) % 5 == 1 else 0


def ico_entry_colour(x, y, size):
    return PAL16[(x + 3 * y + size // 8) % 16]


def ico_bmp_entry(img):
    """A BMP icon entry from what Pillow writes as a BMP file: its DIB with the height doubled, then the AND mask."""
    out = io.BytesIO()
    img.save(out, "BMP")
    dib = bytearray(out.getvalue()[14:])
    w, h = img.size
    struct.pack_into("<i", dib, 8, 2 * h)
    stride = (w + 31) // 32 * 4
    for y in reversed(range(h)):
        row = bytearray(stride)
        for x in range(w):
            if ico_mask_bit(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        dib += row
    return bytes(dib)


def ico_file(entries):
    """An icon directory around (width, height, colour count, bits, data) entries, in that order."""
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for w, h, colours, bits, data in entries:
        out += struct.pack("<BBBBHHII", w % 256, h % 256, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    return out + b"".join(e[4] for e in entries)


def make_ico():
    def sized(size, mode):
        img = Image.new("RGB", (size, size))
        img.putdata([ico_entry_colour(x, y, size) for y in range(size) for x in range(size)])
        if mode == "P":
            return img.quantize(colors=16, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
        if mode == "1":
            return img.convert("L").point(lambda v: 255 if v > 160 else 0).convert("1", dither=Image.Dither.NONE)
        return img.convert(mode)

    def entry(size, mode, bits):
        return (size, size, 2 if bits == 1 else 0, bits, ico_bmp_entry(sized(size, mode)))

    # BMP entries of 24, 8 and 1 bits with AND masks, 16 x 16 first, then 32 x 32 and 48 x 48 (the 1-bit one
    # black where the pattern's grey is 160 or less, else white).
    with open(path("ico_bmp_sizes.ico"), "wb") as f:
        f.write(ico_file([entry(16, "RGB", 24), entry(32, "P", 8), entry(48, "1", 1)]))
    # The largest entry first: the directory's first entry is the page, whatever its size.
    with open(path("ico_bmp_largest_first.ico"), "wb") as f:
        f.write(ico_file([entry(48, "RGB", 24), entry(16, "RGB", 24)]))
    # 32-bit BMP entries with the alpha pattern (ImageMagick), and PNG entries (Pillow).
    sources = []
    for size in (16, 32):
        img = Image.new("RGBA", (size, size))
        img.putdata([ico_entry_colour(x, y, size) + (alpha(x, y),) for y in range(size) for x in range(size)])
        sources.append(save_source(img, f"_ico{size}.png"))
    subprocess.run([CONVERT, *sources, path("ico_bmp32_alpha.ico")], check=True)
    with open(sources[0], "rb") as png16, open(sources[1], "rb") as png32:
        pngs = [(16, 16, 0, 32, png16.read()), (32, 32, 0, 32, png32.read())]
    with open(path("ico_png.ico"), "wb") as f:
        f.write(ico_file(pngs))
    for source in sources:
        os.remove(source)
    # Each read back by Pillow: its first entry, every pixel (the mask's holes transparent).
    for name, size, has_alpha in (("ico_bmp_sizes.ico", 16, False), ("ico_bmp_largest_first.ico", 48, False),
                                  ("ico_bmp32_alpha.ico", 16, True), ("ico_png.ico", 16, True)):
        with Image.open(path(name)) as img:
            img.size = (size, size)
            img.load()
            got = list(img.convert("RGBA").getdata())
        want = [ico_entry_colour(x, y, size) + ((alpha(x, y),) if has_alpha else (0 if ico_mask_bit(x, y) else 255,))
                for y in range(size) for x in range(size)]
        same = all(g[3] == w[3] and (w[3] == 0 or g[:3] == w[:3]) for g, w in zip(got, want))
        assert same, (name, got[:8], want[:8])

# ---------------------------------------------------------------------------------------------- GIF

TRANSPARENT = 16


def gif_frame(page):
    """Frame `page` of the animation: the page pattern, with index 16 (transparent) where (x + y) % 4 == 3."""
    img = Image.new("P", (W, H))
    pal = [0, 0, 0] * 256
    for i, c in enumerate(PAL16):
        pal[3 * i:3 * i + 3] = list(c)
    img.putpalette(pal)
    img.putdata([TRANSPARENT if (x + y) % 4 == 3 else index16(x, y, page) for y in range(H) for x in range(W)])
    return img


def make_gif():
    frames = [gif_frame(p) for p in range(3)]
    frames[0].save(path("gif_animated.gif"), save_all=True, append_images=frames[1:], duration=100, loop=0,
                   transparency=TRANSPARENT, disposal=1, optimize=False)
    palette_image().save(path("gif_single.gif"), optimize=False)
    tmp = save_source(rgb_image(), "_rgb.png")
    convert(tmp, path("gif_interlaced.gif"), "-interlace", "GIF")
    convert(tmp, path("gif_offset.gif"), "-set", "page", "10x8+2+1")
    os.remove(tmp)
    with Image.open(path("gif_animated.gif")) as img:
        assert img.n_frames == 3, img.n_frames
    with Image.open(path("gif_offset.gif")) as img:
        assert img.size == (10, 8), img.size
    check("gif_interlaced.gif", read_back_im("gif_interlaced.gif"), pattern_pixels())


# ------------------------------------------------------------------------------- pages and frames

# The pages of tiff_pages_mixed.tif: (width, height, pattern page p, dpi x, dpi y).
MIXED_PAGES = [(7, 5, 0, 300, 150), (9, 4, 1, 200, 200), (5, 6, 2, 72, 96)]
# The frames of gif_disposal.gif on its 8 x 6 screen: (left, top, width, height, pattern page, disposal).
DISPOSAL_FRAMES = [(0, 0, 8, 6, 0, "None"), (1, 1, 4, 3, 1, "Background"), (3, 2, 5, 4, 2, "Previous"),
                   (0, 0, 3, 2, 0, "None")]


def make_pages():
    sources, arguments = [], []
    for n, (w, h, p, dx, dy) in enumerate(MIXED_PAGES):
        img = Image.new("RGB", (w, h))
        img.putdata([colour(x, y, p) for y in range(h) for x in range(w)])
        sources.append(save_source(img, f"_mixed{n}.png"))
        # Set inside its own parentheses, a density is that page's alone.
        arguments += ["(", sources[-1], "-set", "density", f"{dx}x{dy}", ")"]
    subprocess.run([CONVERT, "-units", "PixelsPerInch", *arguments, "-compress", "LZW", path("tiff_pages_mixed.tif")],
                   check=True)
    with Image.open(path("tiff_pages_mixed.tif")) as img:
        assert img.n_frames == len(MIXED_PAGES), img.n_frames
        for n, (w, h, p, dx, dy) in enumerate(MIXED_PAGES):
            img.seek(n)
            assert img.size == (w, h), (n, img.size)
            assert tuple(round(v) for v in img.info["dpi"]) == (dx, dy), (n, img.info["dpi"])
            check(f"tiff_pages_mixed.tif[{n}]", list(img.convert("RGB").getdata()),
                  [colour(x, y, p) for y in range(h) for x in range(w)])

    # Each frame holds its pattern with a transparent hole where (x + y) % 3 == 2.
    arguments = []
    for n, (left, top, w, h, p, disposal) in enumerate(DISPOSAL_FRAMES):
        img = Image.new("RGBA", (w, h))
        img.putdata([(0, 0, 0, 0) if (x + y) % 3 == 2 else colour(x, y, p) + (255,) for y in range(h)
                     for x in range(w)])
        sources.append(save_source(img, f"_frame{n}.png"))
        arguments += ["-dispose", disposal, "-page", f"8x6+{left}+{top}", sources[-1]]
    subprocess.run([CONVERT, "-delay", "10", *arguments, "-loop", "0", path("gif_disposal.gif")], check=True)
    for source in sources:
        os.remove(source)
    # What a viewer shows of each frame, composed by Pillow over black: the page that frame becomes.
    with Image.open(path("gif_disposal.gif")) as img:
        assert img.size == (8, 6) and img.n_frames == len(DISPOSAL_FRAMES), (img.size, img.n_frames)
        for n, frame in enumerate(DISPOSAL_FRAMES):
            img.seek(n)
            assert img.disposal_method == {"None": 1, "Background": 2, "Previous": 3}[frame[5]], n
            shown = Image.new("RGBA", img.size, (0, 0, 0, 255))
            shown.alpha_composite(img.convert("RGBA"))
            shown.convert("RGB").save(path(f"gif_disposal_frame{n}.png"))


def tiff_ifd_links(data):
    """The file offsets of each next-IFD link of a classic little-endian TIFF's main chain."""
    assert data[:4] == b"II*\0"
    links, at = [], 4
    while True:
        following = struct.unpack_from("<I", data, at)[0]
        if following == 0:
            return links
        entries = struct.unpack_from("<H", data, following)[0]
        at = following + 2 + 12 * entries
        links.append(at)


def gif_descriptors(data):
    """The file offsets of each image descriptor of a GIF."""
    at, found = 13, []
    if data[10] & 0x80:
        at += 3 << ((data[10] & 7) + 1)
    while data[at] != 0x3B:
        if data[at] == 0x21:
            at += 2
        else:
            found.append(at)
            flags = data[at + 9]
            at += 10 + ((3 << ((flags & 7) + 1)) if flags & 0x80 else 0) + 1
        while data[at]:
            at += data[at] + 1
        at += 1
    return found


def tiff_first_strips(data):
    """(offset, byte count) of each strip of a classic little-endian TIFF's first page."""
    ifd = struct.unpack_from("<I", data, 4)[0]
    values = {}
    for n in range(struct.unpack_from("<H", data, ifd)[0]):
        tag, kind, count, field = struct.unpack_from("<HHII", data, ifd + 2 + 12 * n)
        if tag in (273, 279):
            size, code = (2, "H") if kind == 3 else (4, "I")
            at = ifd + 2 + 12 * n + 8 if count * size <= 4 else field
            values[tag] = struct.unpack_from(f"<{count}{code}", data, at)
    return list(zip(values[273], values[279]))


def make_hostile_pages():
    """Multi-page files broken on purpose: a page chain that loops back to its first page, one whose last
    link points past the end of the file, one whose first page's LZW data is garbage past its first byte
    (the pages after it whole), and a GIF whose last frame lies off its logical screen."""
    with open(path("tiff_pages_mixed.tif"), "rb") as f:
        data = bytearray(f.read())
    links = tiff_ifd_links(data)
    first = struct.unpack_from("<I", data, 4)[0]
    looping = bytearray(data)
    struct.pack_into("<I", looping, links[-1], first)
    dangling = bytearray(data)
    struct.pack_into("<I", dangling, links[-1], len(data) + 4096)
    first_corrupt = bytearray(data)
    for offset, count in tiff_first_strips(data):
        first_corrupt[offset + 1:offset + count] = b"\xff" * (count - 1)
    with open(path("gif_disposal.gif"), "rb") as f:
        gif = bytearray(f.read())
    struct.pack_into("<HH", gif, gif_descriptors(gif)[-1] + 1, 200, 100)
    for name, content in (("tiff_pages_loop.tif", looping), ("tiff_pages_dangling.tif", dangling),
                          ("tiff_pages_first_corrupt.tif", first_corrupt), ("gif_frame_off_screen.gif", gif)):
        with open(path(name), "wb") as f:
            f.write(content)
    with Image.open(path("gif_frame_off_screen.gif")) as img:
        img.seek(3)
        assert img.tile[0][1][:2] == (200, 100), img.tile


def make_huge_claims():
    """Files that claim a 65535 x 65535 picture in a few bytes: a GIF screen with one 1 x 1 frame, and a TIFF
    page of RGB JPEG in one 16-byte strip (JPEG's expansion has no bound, so the claim alone can't be refused)."""
    gif = b"GIF89a" + struct.pack("<HHBBB", 65535, 65535, 0x80, 0, 0) + bytes([0, 0, 0, 255, 255, 255])
    gif += b"\x2c" + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + b"\x02\x02\x4c\x01\x00;"
    with open(path("gif_huge_screen.gif"), "wb") as f:
        f.write(gif)
    entries = [(256, 4, 65535), (257, 4, 65535), (258, 3, 8), (259, 3, 7), (262, 3, 2), (273, 4, 8), (277, 3, 3),
               (278, 4, 65535), (279, 4, 16)]
    ifd_at = 8 + 16
    tiff = b"II*\0" + struct.pack("<I", ifd_at) + b"\xff\xd8" + b"\0" * 14
    tiff += struct.pack("<H", len(entries))
    for tag, kind, value in entries:
        tiff += struct.pack("<HHI", tag, kind, 1) + (struct.pack("<HH", value, 0) if kind == 3 else
                                                      struct.pack("<I", value))
    tiff += struct.pack("<I", 0)
    with open(path("tiff_huge_claim.tif"), "wb") as f:
        f.write(tiff)
    Image.MAX_IMAGE_PIXELS = None  # only the size is read back
    for name in ("gif_huge_screen.gif", "tiff_huge_claim.tif"):
        with Image.open(path(name)) as img:
            assert img.size == (65535, 65535), (name, img.size)


def make_other():
    with open(path("not_an_image.txt"), "w") as f:
        f.write("This is a plain text file, not an image.\n")


if __name__ == "__main__":
    make_bmp()
    make_png()
    make_jpeg()
    make_tiff()
    make_tiff_layouts()
    make_gif()
    make_ico()
    make_pages()
    make_hostile_pages()
    make_huge_claims()
    make_other()
