#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

The seeds of import_dib and op_sequence are short programs in the byte format the target reads (see
import_dib_fuzz.cpp and op_sequence_fuzz.cpp); those of load_file are files. The fuzzer starts from these and
mutates them. The fuzz build splits work over the worker pool at 1/256 of the usual sizes, and the banded_*
seeds are pictures just large enough for every banded path there: each banded decoder (JPEG, TIFF strips,
tiles and the RGBA interface, clean PNG rows, JPEG at restart markers), encoder (PNG pieces, TIFF strips, JPEG
bands), turn, fill and draw. Their files are written by Pillow, ImageMagick (/usr/bin/convert) and
libjpeg-turbo's jpegtran (/usr/bin/jpegtran, package libjpeg-turbo-progs). The pieces_* seeds are PNGs whose
image data stands alone in pieces, with the index chunk after it that the stand-in's encoder writes: one
true, the others lying about where pieces begin, their lengths and their rows. Run from anywhere:
    /usr/bin/python3 fuzz/make_seeds.py
"""
import io
import os
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def in_range(value, lowest, highest):
    """The bytes that ByteReader::in_range(lowest, highest) reads as value."""
    span = highest - lowest
    count = 0
    while span >> (8 * count):
        count += 1
    offset = value - lowest
    return bytes((offset >> (8 * (count - 1 - i))) & 0xFF for i in range(count))


def view(value, lowest, highest):
    """A view value as op_sequence reads it: a selector byte that asks for the range, then the value."""
    return b"\xff" + in_range(value, lowest, highest)


def u16(value):
    return struct.pack("<H", value)


def u32(value):
    return struct.pack("<I", value & 0xFFFFFFFF)


# import_dib: control byte (bit 0 moveable, bit 1 plausible header, bits 2-3 block size: honest, as given, short,
# long), the header, a slack byte, then the bytes of the colour table and pixels.
DEPTHS = [1, 4, 8, 16, 24, 32]


def plausible_dib(width, height, bits, bitfields=False, size_mode=0, moveable=False, slack=0, body=b""):
    control = 2 | (1 if moveable else 0) | (size_mode << 2)
    out = bytes([control]) + in_range(width, 1, 96) + in_range(height, -96, 96)
    out += bytes([DEPTHS.index(bits), 0 if bitfields else 1])
    out += in_range(3780, 0, 40000) + in_range(3780, 0, 40000)
    return out + bytes([slack]) + body


def raw_dib(header, size_mode=1, moveable=False, slack=0, body=b""):
    control = (1 if moveable else 0) | (size_mode << 2)
    return bytes([control]) + header[:40] + bytes([slack]) + header[40:] + body


def header(width, height, bits, compression=0, size_image=0, colours_used=0, size=40, planes=1):
    return struct.pack("<IiiHHIIiiII", size, width, height, planes, bits, compression, size_image, 3780, 3780,
                       colours_used, 0)


def gradient(count):
    return bytes((i * 37 + 11) & 0xFF for i in range(count))


def import_dib_seeds():
    seeds = {}
    for bits in DEPTHS:
        seeds[f"plain_{bits}bpp"] = plausible_dib(7, 5, bits, body=gradient(1024 + 7 * 5 * 4))
    seeds["top_down_24bpp"] = plausible_dib(6, -4, 24, body=gradient(96))
    seeds["moveable_8bpp"] = plausible_dib(9, 3, 8, moveable=True, body=gradient(1024 + 36))
    seeds["bitfields_16bpp"] = plausible_dib(5, 5, 16, bitfields=True,
                                             body=u32(0xF800) + u32(0x07E0) + u32(0x001F) + gradient(60))
    seeds["bitfields_32bpp"] = plausible_dib(4, 4, 32, bitfields=True,
                                             body=u32(0xFF0000) + u32(0xFF00) + u32(0xFF) + gradient(64))
    seeds["short_block_24bpp"] = plausible_dib(16, 16, 24, size_mode=2, slack=100, body=gradient(768))
    seeds["long_block_4bpp"] = plausible_dib(3, 3, 4, size_mode=3, slack=200, body=gradient(64 + 12))
    seeds["raw_24bpp"] = raw_dib(header(4, 4, 24), body=gradient(48))
    seeds["raw_short_table"] = raw_dib(header(4, 4, 8, colours_used=2), body=gradient(8 + 16))
    seeds["raw_rle8"] = raw_dib(header(4, 2, 8, compression=1), body=gradient(1024) + bytes([4, 1, 0, 0, 4, 2, 0, 1]))
    seeds["raw_v5_header"] = raw_dib(header(2, 2, 24, size=124) + bytes(84), body=gradient(16))
    seeds["raw_huge_promise"] = raw_dib(header(0x7FFFFFFF, 0x7FFFFFFF, 32), body=gradient(64))
    return seeds


# op_sequence: a list of steps, each a slot byte and (once the slot exists) an operation byte and its arguments.
class Program:
    def __init__(self):
        self.out = b""
        self.live = set()

    def _on(self, slot, op, args=b""):
        if slot not in self.live:  # a step on a slot that does not exist constructs it and does nothing else
            self.out += bytes([slot])
            self.live.add(slot)
        self.out += bytes([slot, op]) + args
        return self

    def construct(self, slot):
        if slot not in self.live:
            self.out += bytes([slot])
            self.live.add(slot)
        return self

    def destroy(self, slot):
        self._on(slot, 0)
        self.live.discard(slot)
        return self

    def copy(self, slot, source):
        return self._on(slot, 1, bytes([source]))

    def assign(self, slot, source):
        return self._on(slot, 2, bytes([source]))

    def load(self, slot, file, how=0):
        return self._on(slot, 3, bytes([file, how]))

    def share(self, slot, other, mode=0):  # mode 0: other's block, 1: a freed block, 2: null
        return self._on(slot, 4, bytes([other | (mode << 2)]))

    @staticmethod
    def small_page(width, height, seed):
        return in_range(width, 1, 48) + in_range(height, 1, 48) + in_range(len(seed), 1, 64) + seed

    def import_copy(self, slot, width, height, seed, top_down=False, indexed=False, moveable=False):
        how = (1 if top_down else 0) | (2 if indexed else 0) | (4 if moveable else 0)
        return self._on(slot, 5, self.small_page(width, height, seed) + bytes([how]))

    def rotate(self, slot, index):  # index into {0, 1, 2, 3, 4, 5, 2^32 - 1, 2^31 + 2}
        return self._on(slot, 6, bytes([index]))

    def invert(self, slot):
        return self._on(slot, 7)

    def save(self, slot, file, mode):
        return self._on(slot, 8, bytes([file, mode]))

    def write_bmp(self, slot, file, width, height, seed, top_down=False):
        return self._on(slot, 9, bytes([file, 1 if top_down else 0]) + self.small_page(width, height, seed))

    def write_raw(self, slot, file, data):
        return self._on(slot, 10, bytes([file]) + struct.pack("<H", len(data)) + data)

    def device_rect(self, slot, left, top, right, bottom):
        return self._on(slot, 11, bytes([0]) + view(left, -64, 64) + view(top, -64, 64) + view(right, -64, 600) +
                        view(bottom, -64, 600))

    def extreme_view(self, slot, left, top, right, bottom, zoom, position, x, y):
        """The same view steps with 32-bit extremes, each given by its index in op_sequence's table."""
        self._on(slot, 11, bytes([0, left, top, right, bottom]))
        self._on(slot, 11, bytes([1, zoom]))
        self._on(slot, 12, bytes([1, 0, 5, position, 8]))
        return self._on(slot, 12, bytes([0, x, y]))

    def zoom(self, slot, zoom):
        return self._on(slot, 11, bytes([1]) + view(zoom, 0, 800))

    def template(self, slot, left, top, right, bottom):
        return self._on(slot, 11, bytes([2]) + view(left, -100, 100) + view(top, -100, 100) +
                        view(right, -100, 200) + view(bottom, -100, 200))

    def scroll(self, slot, bar, request, position, limit):
        return self._on(slot, 12, bytes([1, bar, request]) + view(position, -50, 400) + view(limit, 0, 400))

    def centre(self, slot, x, y):
        return self._on(slot, 12, bytes([0]) + view(x, -200, 200) + view(y, -200, 200))

    def draw(self, slot, background, shade):
        return self._on(slot, 13, u32(background) + u32(shade))

    def truncate(self, slot, file, keep):
        return self._on(slot, 14, bytes([file]) + u16(keep))

    def query(self, slot, x_dpi, y_dpi):
        return self._on(slot, 15, in_range(x_dpi, -10, 1000) + in_range(y_dpi, -10, 1000))

    def load_page(self, slot, file, index):  # index into {0, 1, 2, 3, 5, 2^31 - 1, 2^31, 2^32 - 1}
        return self._on(slot, 16, bytes([file, index]))

    def write_pdf(self, slot, file, paper, quality=False, writer=False):  # paper 0 own, 1 A4, 2 Letter
        return self._on(slot, 17, bytes([file, paper + (3 if writer else 0), 1 if quality else 0]))


BMP, TIFF, JPEG, PNG = 1, 2, 3, 4


def op_sequence_seeds():
    seeds = {}
    seed = gradient(23)
    seeds["share_invert_destroy"] = (Program().write_bmp(0, 0, 5, 3, seed).load(0, 0).copy(1, 0).invert(1)
                                     .share(2, 0).invert(2).destroy(0).destroy(1).query(2, 300, 150)
                                     .destroy(2).out)
    seeds["rotate_save_load"] = (Program().import_copy(0, 3, 2, seed).rotate(0, 1).save(0, 0, PNG).load(1, 0)
                                 .rotate(1, 6).save(1, 1, TIFF).load(2, 1).rotate(2, 2).save(2, 2, BMP)
                                 .load(3, 2, how=1).save(3, 0, JPEG).load(0, 0).out)
    seeds["assign_chain"] = (Program().import_copy(0, 4, 4, seed, indexed=True).assign(1, 0).assign(0, 0)
                             .assign(2, 1).assign(1, 3).copy(3, 2).share(3, 3).share(0, 1, mode=2)
                             .rotate(0, 3).share(1, 0, mode=1).destroy(2).destroy(3).out)
    seeds["display"] = (Program().import_copy(0, 40, 30, seed, top_down=True).device_rect(0, 0, 0, 300, 200)
                        .zoom(0, 150).template(0, 5, 5, 30, 20).scroll(0, 0, 3, 0, 100).centre(0, 10, 20)
                        .draw(0, 0x00204080, 0x80000000).share(1, 0).draw(1, 0x00FFFFFF, 0xFF102030)
                        .share(2, 3, mode=2).draw(2, 0, 0).out)
    seeds["extreme_view"] = (Program().import_copy(0, 30, 20, seed).extreme_view(0, 0, 3, 8, 7, 3, 0, 1, 9)
                             .draw(0, 0, 0x80FF0000).extreme_view(0, 4, 4, 11, 6, 6, 3, 8, 0).draw(0, 0, 0)
                             .extreme_view(0, 5, 5, 2, 2, 10, 11, 0, 0).draw(0, 0, 0).out)
    seeds["truncated_files"] = (Program().write_bmp(0, 0, 9, 9, seed).save(0, 1, 0).load(0, 0).save(0, 1, PNG)
                                .truncate(0, 1, 60).load(1, 1).save(0, 2, TIFF).truncate(0, 2, 100).load(2, 2)
                                .write_raw(0, 2, b"GIF89a" + gradient(40)).load(3, 2).load(3, 2).out)
    seeds["failed_paths"] = (Program().import_copy(0, 2, 2, seed, moveable=True).load(0, 1, how=2).load(0, 1, how=3)
                             .load(0, 1).rotate(0, 1).invert(0).save(0, 0, 5).share(0, 0, mode=2).rotate(0, 1)
                             .save(0, 0, BMP).draw(0, 0, 0).invert(0).out)
    # A page tall enough for the TIFF encoder's several strips (8 KiB each), loaded from a PNG whose rows take
    # the clean PNG path; turned, inverted, saved as PNG in pieces and as TIFF in bands, read back in bands of
    # strips, and drawn in bands of rows, filled and scaled, into a large drawing area.
    seeds["banded_paths"] = (Program().write_raw(0, 0, banded_png(24, 480)).load(0, 0).rotate(0, 1).rotate(0, 3)
                             .invert(0).save(0, 1, PNG).load(1, 1).save(0, 2, TIFF).load(2, 2)
                             .device_rect(2, 0, 0, 600, 600).zoom(2, 125).draw(2, 0x00204080, 0x80000000)
                             .import_copy(3, 48, 48, seed).rotate(3, 1).device_rect(3, 0, 0, 600, 600)
                             .zoom(3, 700).template(3, 2, 2, 40, 40).draw(3, 0x00FFFFFF, 0x40102030).out)
    # The same page saved as JPEG in bands with restart markers, read back in bands at the markers, turned and
    # saved and read so again.
    seeds["banded_jpeg"] = (Program().write_raw(0, 0, banded_png(24, 480)).load(0, 0).save(0, 1, JPEG).load(1, 1)
                            .rotate(1, 1).save(1, 2, JPEG).load(2, 2).out)
    pages = fixture("tiff_pages_mixed.tif")
    frames = fixture("gif_disposal.gif")
    seeds["pages"] = (Program().write_raw(0, 0, pages).load_page(0, 0, 2).copy(1, 0).load_page(1, 0, 3)
                      .load_page(1, 0, 7).write_raw(0, 1, frames).load_page(2, 1, 3).load_page(2, 1, 0)
                      .load_page(0, 2, 1).load_page(3, 1, 4).destroy(1).out)
    # PDFs through both roads, CPdfDocument and the document writer begun with the same settings: a page and a
    # file's, a file that is no image, and an empty slot, whose document the writer does not write.
    seeds["pdf_roads"] = (Program().write_bmp(0, 0, 6, 4, seed).load(0, 0).write_pdf(0, 0, 1)
                          .write_pdf(0, 0, 2, quality=True, writer=True).write_raw(0, 1, b"not a page")
                          .write_pdf(0, 1, 0, writer=True).destroy(0).construct(1).write_pdf(1, 2, 0, writer=True)
                          .write_pdf(1, 2, 1).out)
    return seeds


def smooth(width, height):
    """A picture of gentle gradients, which every codec here compresses to a small file."""
    from PIL import Image

    picture = Image.new("RGB", (width, height))
    picture.putdata([((x * 255) // max(width - 1, 1), (y * 255) // max(height - 1, 1), ((x + y) * 3) & 0xFF)
                     for y in range(height) for x in range(width)])
    return picture


def encoded(picture, **options):
    out = io.BytesIO()
    picture.save(out, **options)
    return out.getvalue()


def banded_png(width, height):
    return encoded(smooth(width, height), format="PNG")


def converted(picture, *arguments):
    """The picture through ImageMagick: written as PNG, converted with the arguments to a TIFF."""
    with tempfile.TemporaryDirectory() as folder:
        source, target = os.path.join(folder, "in.png"), os.path.join(folder, "out.tif")
        picture.save(source)
        subprocess.run(["/usr/bin/convert", source, *arguments, target], check=True)
        with open(target, "rb") as f:
            return f.read()


def with_restarts(jpeg, interval):
    """The JPEG with restart markers every `interval` (jpegtran's -restart: MCU rows, or MCUs with a B)."""
    done = subprocess.run(["/usr/bin/jpegtran", "-restart", interval], input=jpeg, stdout=subprocess.PIPE,
                          check=True)
    return done.stdout


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def pieced_png(width, height, first_rows, lie=None):
    """An RGB PNG of the smooth picture, its rows filtered with sub and deflated in pieces that start at
    first_rows, each from an empty dictionary and ended by a full flush, with their index after the data.
    lie(entries) may change the index's (offset, length, first row) entries before they are written."""
    pixels = smooth(width, height).tobytes()
    line = 3 * width
    rows = []
    for y in range(height):
        row = pixels[y * line:(y + 1) * line]
        rows.append(bytes([1]) + bytes((row[i] - (row[i - 3] if i >= 3 else 0)) & 0xFF for i in range(line)))
    stream, entries = b"\x78\x01", []
    bounds = list(first_rows) + [height]
    for k in range(len(first_rows)):
        packer = zlib.compressobj(6, zlib.DEFLATED, -15)
        data = b"".join(rows[bounds[k]:bounds[k + 1]])
        last = k + 1 == len(first_rows)
        piece = packer.compress(data) + packer.flush(zlib.Z_FINISH if last else zlib.Z_FULL_FLUSH)
        entries.append([len(stream), len(piece), bounds[k]])
        stream += piece
    stream += struct.pack(">I", zlib.adler32(b"".join(rows)))
    if lie:
        lie(entries)
    index = b"".join(struct.pack(">QII", *entry) for entry in entries)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", stream) +
            png_chunk(b"vcIX", index) + png_chunk(b"IEND", b""))


def pieces_seeds():
    rows = [0, 5, 17, 40, 41]

    def shift(k, field, by):
        def change(entries):
            entries[k][field] += by
        return change

    return {
        "pieces_true.png": pieced_png(48, 64, rows),
        "pieces_offset_late.png": pieced_png(48, 64, rows, shift(1, 0, 1)),
        "pieces_length_long.png": pieced_png(48, 64, rows, shift(4, 1, 9)),
        "pieces_row_early.png": pieced_png(48, 64, rows, shift(2, 2, -1)),
        "pieces_row_past_page.png": pieced_png(48, 64, rows, shift(4, 2, 100)),
        "pieces_offset_far.png": pieced_png(48, 64, rows, shift(3, 0, 1 << 40)),
        "pieces_out_of_order.png": pieced_png(48, 64, rows, lambda e: e.reverse()),
    }


def load_file_seeds():
    """Pictures of 64 x 64 to 96 x 64 pixels, each split into bands by the fuzz build's decoder."""
    picture = smooth(64, 64)
    baseline = encoded(smooth(96, 64), format="JPEG", quality=75, subsampling=2)
    return {
        "banded_baseline.jpg": baseline,
        "banded_restart_rows.jpg": with_restarts(baseline, "1"),
        "banded_restart_mcus.jpg": with_restarts(baseline, "3B"),
        "banded_rgb.png": encoded(picture, format="PNG"),
        "banded_strips_lzw.tif": converted(picture, "-compress", "lzw", "-define", "tiff:rows-per-strip=2"),
        "banded_grey_strips.tif": converted(picture, "-colorspace", "gray", "-compress", "zip",
                                            "-define", "tiff:rows-per-strip=2"),
        "banded_tiles.tif": converted(picture, "-compress", "lzw", "-define", "tiff:tile-geometry=16x16"),
        "banded_planar.tif": converted(picture, "-interlace", "plane", "-compress", "lzw",
                                       "-define", "tiff:rows-per-strip=4"),
        "banded_cmyk.tif": converted(picture, "-colorspace", "cmyk", "-compress", "lzw",
                                     "-define", "tiff:rows-per-strip=4"),
        "banded_16bit.tif": converted(picture, "-depth", "16", "-compress", "zip", "-define", "tiff:rows-per-strip=2"),
        **pieces_seeds(),
    }


def fixture(name):
    with open(os.path.join(HERE, "..", "tests", "data", name), "rb") as f:
        return f.read()


def write(target, seeds):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    write("import_dib", import_dib_seeds())
    write("op_sequence", op_sequence_seeds())
    write("load_file", load_file_seeds())
