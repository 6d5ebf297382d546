// TIFF through libtiff, reading the file through its buffer (never mapped). One page is decoded, the first
// unless another is asked for; every page is counted (tiff_pages.cpp). Stripped pages in the common layouts
// are read a scanline at a time straight into the bitmap's rows: 8-bit RGB (a 24bppRGB bitmap's section
// pixels, each row widened in place), RGB with alpha (32-bit), and 1, 4 or 8-bit grey or palette pages
// (indexed). A large page's strips are read in bands on the worker pool, each band by a libtiff handle of
// its own over the same file. Other grey or RGB pages with alpha are read a piece at a time (tiff_alpha.cpp);
// anything else goes through libtiff's RGBA interface into 32-bit rows.
#include <tiffio.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "tiff_alpha.h"
#include "tiff_bands.h"
#include "tiff_codec.h"
#include "tiff_handles.h"
#include "tiff_pages.h"
#include "tiff_rgba.h"

namespace vcplatform::codecs {

namespace {

// The alpha format for an extra sample of this kind.
PixelFormat alpha_format(uint16_t extra) {
    if (extra == EXTRASAMPLE_ASSOCALPHA) return format_32bpp_pargb;
    if (extra == EXTRASAMPLE_UNASSALPHA) return format_32bpp_argb;
    return format_32bpp_rgb;
}

// The format a page reads into directly, scanline by scanline; 0 when it needs the RGBA interface.
PixelFormat direct_format(const PageFacts& f) {
    if (f.tiled || f.orientation != ORIENTATION_TOPLEFT) return 0;
    if (f.photometric == PHOTOMETRIC_RGB && f.bits == 8 && f.planar == PLANARCONFIG_CONTIG) {
        if (f.samples == 3) return format_24bpp_rgb;
        if (f.samples == 4 && f.extra_count == 1) return alpha_format(f.extra[0]);
        return 0;
    }
    const bool grey_or_palette = f.photometric == PHOTOMETRIC_MINISBLACK || f.photometric == PHOTOMETRIC_MINISWHITE ||
                                 f.photometric == PHOTOMETRIC_PALETTE;
    if (grey_or_palette && f.samples == 1) {
        if (f.bits == 1) return format_1bpp_indexed;
        if (f.bits == 4) return format_4bpp_indexed;
        if (f.bits == 8) return format_8bpp_indexed;
    }
    return 0;
}

// The colour table of an indexed page; false when a palette page has none.
bool read_colour_table(TIFF* tiff, const PageFacts& f, Picture& bitmap) {
    const unsigned levels = 1u << f.bits;
    if (f.photometric != PHOTOMETRIC_PALETTE) {
        set_grey_palette(bitmap, levels, f.photometric == PHOTOMETRIC_MINISWHITE);
        return true;
    }
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) return false;
    bitmap.palette.resize(levels);
    for (unsigned i = 0; i < levels; ++i)
        bitmap.palette[i] =
            0xff000000u | (unsigned(red[i] >> 8) << 16) | (unsigned(green[i] >> 8) << 8) | (blue[i] >> 8);
    return true;
}

// Red, green, blue read into the last three quarters of a row of width * 4 bytes become blue, green, red,
// 255 from its start. Each pixel is read before it is written, and no write reaches a pixel not yet read.
void widen_rgb_in_place(BYTE* row, UINT width) {
    const BYTE* rgb = row + width;
    for (UINT x = 0; x < width; ++x) {
        const BYTE red = rgb[3 * x], green = rgb[3 * x + 1], blue = rgb[3 * x + 2];
        row[4 * x] = blue;
        row[4 * x + 1] = green;
        row[4 * x + 2] = red;
        row[4 * x + 3] = 255;
    }
}

// Where a page's scanlines go: libtiff reads row y into target(y), and put(y) leaves it in the bitmap in
// the bitmap's own layout. One sink a thread.
class RowSink {
public:
    RowSink(const PageFacts& f, Picture& bitmap)
        : bitmap_(bitmap),
          width_(f.width),
          samples_(f.samples),
          colour_(f.photometric == PHOTOMETRIC_RGB),
          widened_(bitmap.has_section_pixels()) {}
    BYTE* target(uint32_t y) const { return widened_ ? bitmap_.row(y) + width_ : bitmap_.row(y); }
    void put(uint32_t y) const {
        if (widened_)
            widen_rgb_in_place(bitmap_.row(y), width_);
        else if (colour_)
            swap_red_blue(bitmap_.row(y), width_, samples_);
    }

private:
    Picture& bitmap_;
    const UINT width_;
    const unsigned samples_;
    const bool colour_;
    const bool widened_;  // 8-bit RGB into section pixels
};

// Reads rows [first, end), which begin at a strip, until one fails or `stop` is set.
bool read_rows(TIFF* tiff, RowSink& sink, uint32_t first, uint32_t end, const std::atomic<bool>& stop) {
    for (uint32_t y = first; y < end; ++y) {
        if (stop.load(std::memory_order_relaxed) || TIFFReadScanline(tiff, sink.target(y), y, 0) < 0) return false;
        sink.put(y);
    }
    return !reported_damage(tiff);
}

// How a stripped page lies: rows a strip, strips, and bytes a row.
struct StripLayout {
    uint32_t rows_per_strip = 0, strips = 0;
    std::uint64_t row_bytes = 0;
};

StripLayout strip_layout(TIFF* tiff, const PageFacts& f) {
    StripLayout layout;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &layout.rows_per_strip);
    layout.rows_per_strip = std::min(std::max(layout.rows_per_strip, uint32_t(1)), f.height);
    layout.strips = TIFFNumberOfStrips(tiff);
    layout.row_bytes = static_cast<std::uint64_t>(TIFFScanlineSize64(tiff));
    return layout;
}

bool operator==(const StripLayout& a, const StripLayout& b) {
    return a.rows_per_strip == b.rows_per_strip && a.strips == b.strips && a.row_bytes == b.row_bytes;
}

// Reads the page's strips in bands on the pool.
Outcome read_strips_on_pool(const ImageFile& file, toff_t directory, const PageFacts& f, const StripLayout& layout,
                            std::size_t min_band, Picture& bitmap) {
    return read_bands_on_pool(file, directory, f, layout.strips, min_band,
                              [&](TIFF* tiff, std::size_t first, std::size_t end, const std::atomic<bool>& stop) {
                                  if (!(strip_layout(tiff, f) == layout)) return false;
                                  RowSink sink(f, bitmap);
                                  const std::uint64_t rows = layout.rows_per_strip;
                                  return read_rows(tiff, sink, static_cast<uint32_t>(first * rows),
                                                   static_cast<uint32_t>(std::min<std::uint64_t>(f.height, end * rows)),
                                                   stop);
                              });
}

Outcome read_scanlines(TIFF* tiff, const ImageFile& file, toff_t directory, const PageFacts& f, PixelFormat format,
                       Picture& bitmap) {
    if (is_indexed_format(format) && !read_colour_table(tiff, f, bitmap)) return Outcome::generic_error;
    // Every row is read whole before the decoding succeeds, so section pixels need no clearing.
    Outcome allocated = format == format_24bpp_rgb ? bitmap.allocate_section_pixels(f.width, f.height, false)
                                                   : bitmap.allocate(f.width, f.height, format);
    if (allocated != Outcome::ok) return allocated;
    const StripLayout layout = strip_layout(tiff, f);
    if (layout.row_bytes != (std::uint64_t(f.width) * f.bits * f.samples + 7) / 8) return Outcome::generic_error;
    const std::size_t min_band = min_band_pieces(layout.row_bytes * layout.rows_per_strip);
    const bool whole_strips =
        (std::uint64_t(f.height) + layout.rows_per_strip - 1) / layout.rows_per_strip == layout.strips;
    if (pool_threads() > 1 && whole_strips && layout.strips / min_band >= 2)
        return read_strips_on_pool(file, directory, f, layout, min_band, bitmap);
    RowSink sink(f, bitmap);
    const std::atomic<bool> never{false};
    return read_rows(tiff, sink, 0, f.height, never) ? Outcome::ok : Outcome::generic_error;
}

// The most bytes one byte of a page's stored data can decompress to, for the codecs whose expansion is
// bounded; 0 for those without a useful bound (fax codes, JPEG, LZMA, ZSTD...).
std::uint64_t expansion_bound(uint16_t compression) {
    switch (compression) {
        case COMPRESSION_NONE:
            return 1;
        case COMPRESSION_PACKBITS:
            return 64;  // a two-byte run gives at most 128 bytes
        case COMPRESSION_LZW:
            return 3641;  // a code of at least 9 bits gives at most 4096 bytes
        case COMPRESSION_DEFLATE:
        case COMPRESSION_ADOBE_DEFLATE:
            return 1032;
        default:
            return 0;
    }
}

// Whether the page's strips or tiles, as far as the file holds them, could decompress to its pixels. A page
// that claims more is refused before the memory for it is asked for.
bool data_could_fill(TIFF* tiff, const PageFacts& f, std::uint64_t file_size) {
    const std::uint64_t bound = expansion_bound(f.compression);
    if (bound == 0 || f.photometric == PHOTOMETRIC_YCBCR) return true;  // subsampled rows are smaller
    const double needed = std::ceil(double(f.width) * f.bits * f.samples / 8) * f.height;
    const uint32_t striles = f.tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    std::uint64_t stored = 0;
    for (uint32_t i = 0; i < striles && stored < file_size; ++i) {
        const std::uint64_t bytes = TIFFGetStrileByteCount(tiff, i);
        stored = bytes >= file_size - stored ? file_size : stored + bytes;
    }
    return double(stored) * double(bound) >= needed;
}

// The Orientation tag where the page has one; its pixels are read in their stored order all the same.
void read_orientation(TIFF* tiff, Picture& bitmap) {
    uint16_t orientation = 0;
    if (TIFFGetField(tiff, TIFFTAG_ORIENTATION, &orientation) && orientation >= 1 && orientation <= 8)
        bitmap.orientation = orientation;
}

void read_resolution(TIFF* tiff, Picture& bitmap) {
    float x = 0, y = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit != RESUNIT_INCH && unit != RESUNIT_CENTIMETER) return;
    if (!TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x)) return;
    if (!TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y)) y = x;
    const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    if (std::isfinite(x) && x > 0) bitmap.dpi_x = static_cast<float>(x * scale);
    if (std::isfinite(y) && y > 0) bitmap.dpi_y = static_cast<float>(y * scale);
}

}  // namespace

namespace {

// Whether page 0 of a TIFF of several pages can be left to be decoded when its pixels are first read: it
// reads straight into section pixels, and passes every check made before its pixels are read. If so, the
// bitmap has its facts, and its pixels are promised.
bool promise_first_page(TIFF* tiff, std::uint64_t file_size, std::uint32_t pages, Picture& bitmap) {
    const PageFacts facts = read_facts(tiff);
    if (facts.width == 0 || facts.height == 0 || !data_could_fill(tiff, facts, file_size)) return false;
    if (direct_format(facts) != format_24bpp_rgb) return false;
    if (strip_layout(tiff, facts).row_bytes != std::uint64_t(facts.width) * 3) return false;
    if (bitmap.promise_section_pixels(facts.width, facts.height) != Outcome::ok) return false;
    read_resolution(tiff, bitmap);
    read_orientation(tiff, bitmap);
    bitmap.dimensions = {{FrameKind::page, pages}};
    return true;
}

}  // namespace

Outcome open_tiff_first_page(ImageFile& file, Picture& bitmap) {
    std::uint32_t pages = 0;
    const Outcome counted = count_tiff_pages(file, pages);
    if (counted != Outcome::ok) return counted;
    file.seek(0);
    if (pages > 1 && !bitmap.facts_only) {
        const TiffHandle handle = open_tiff(file);
        if (handle.get() && promise_first_page(handle.get(), file.size(), pages, bitmap)) return Outcome::ok;
        // Anything else is decoded now, which answers for it.
        file.seek(0);
    }
    return decode_tiff_page(file, bitmap, 0);
}

Outcome decode_tiff_page(ImageFile& file, Picture& bitmap, UINT page) {
    std::uint32_t pages = 0;
    std::shared_ptr<const std::vector<std::uint64_t>> ifds;
    Outcome counted = count_tiff_pages(file, pages, &ifds);
    if (counted != Outcome::ok) return counted;
    if (page >= pages) return Outcome::invalid_parameter;

    file.seek(0);
    // A handle opens on its page straight by the page's IFD offset when the chain is indexed; else libtiff
    // walks the chain reading each IFD's entry count and link only, then reads the one asked for.
    const TiffHandle handle = open_tiff(file, ifds && page > 0 ? (*ifds)[page] : 0);
    if (!handle.get()) return file.io_failed() ? Outcome::win32_error : Outcome::generic_error;
    if (page > 0 && !ifds && !TIFFSetDirectory(handle.get(), static_cast<tdir_t>(page)))
        return file.io_failed() ? Outcome::win32_error : Outcome::generic_error;
    // The bands' handles go to the page's IFD straight by its offset, with no walk of their own.
    const toff_t directory = page > 0 ? TIFFCurrentDirOffset(handle.get()) : 0;

    const PageFacts facts = read_facts(handle.get());
    if (facts.width == 0 || facts.height == 0) return Outcome::generic_error;
    if (!data_could_fill(handle.get(), facts, file.size())) return Outcome::generic_error;
    // The facts first: a picture opened for them stops where the pixels begin.
    read_resolution(handle.get(), bitmap);
    read_orientation(handle.get(), bitmap);
    bitmap.dimensions = {{FrameKind::page, pages}};
    const PixelFormat format = direct_format(facts);
    Outcome status = format                    ? read_scanlines(handle.get(), file, directory, facts, format, bitmap)
                     : reads_alpha(facts)      ? read_alpha(handle.get(), facts, bitmap)
                     : reads_rgb_pieces(facts) ? read_rgb_pieces(handle.get(), file, directory, facts, bitmap)
                                               : read_rgba(handle.get(), file, directory, facts, bitmap);
    if (!bitmap.read_as_asked(status)) return file.io_failed() ? Outcome::win32_error : status;
    return status;
}

}  // namespace vcplatform::codecs
