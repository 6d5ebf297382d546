// TIFF through libtiff, reading the file through its buffer (never mapped). One page is decoded, the first
// unless another is asked for; every page is counted (tiff_pages.cpp). Stripped pages in the common layouts
// are read a scanline at a time straight into the bitmap's rows: 8-bit RGB (a 24bppRGB bitmap's section
// pixels, each row widened in place), RGB with alpha (32-bit), and 1, 4 or 8-bit grey or palette pages
// (indexed). Anything else goes through libtiff's RGBA interface into 32-bit rows. libtiff's messages are
// silenced through this handle's own handlers.
#include <tiffio.h>

#include <cmath>
#include <cstring>

#include "decoders.h"

namespace vcplatform::codecs {
namespace {

using Gdiplus::Status;

// No single allocation by libtiff on behalf of one file may exceed this.
constexpr tmsize_t libtiff_allocation_cap = tmsize_t(1) << 31;

tsize_t read_proc(thandle_t handle, tdata_t out, tsize_t size) {
    if (size <= 0) return 0;
    return static_cast<tsize_t>(static_cast<ImageFile*>(handle)->read(out, static_cast<std::size_t>(size)));
}
tsize_t write_proc(thandle_t, tdata_t, tsize_t) { return -1; }
toff_t seek_proc(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<ImageFile*>(handle);
    std::uint64_t base = whence == SEEK_CUR ? file->position() : whence == SEEK_END ? file->size() : 0;
    file->seek(base + offset);
    return file->position();
}
int close_proc(thandle_t) { return 0; }
toff_t size_proc(thandle_t handle) { return static_cast<ImageFile*>(handle)->size(); }
int map_proc(thandle_t, tdata_t*, toff_t*) { return 0; }
void unmap_proc(thandle_t, tdata_t, toff_t) {}

int silence(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffHandle {
    TIFF* tiff = nullptr;
    ~TiffHandle() {
        if (tiff) TIFFClose(tiff);
    }
};

struct OptionsHandle {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    ~OptionsHandle() {
        if (options) TIFFOpenOptionsFree(options);
    }
};

struct PageFacts {
    uint32_t width = 0, height = 0;
    uint16_t bits = 1, samples = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, orientation = ORIENTATION_TOPLEFT;
    uint16_t extra_count = 0;
    const uint16_t* extra = nullptr;
    bool tiled = false;
};

PageFacts read_facts(TIFF* tiff) {
    PageFacts f;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &f.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &f.height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &f.bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &f.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &f.planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &f.orientation);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &f.extra_count, &f.extra);
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &f.photometric)) f.photometric = 0xffff;
    f.tiled = TIFFIsTiled(tiff) != 0;
    return f;
}

// The alpha format for an extra sample of this kind.
Gdiplus::PixelFormat alpha_format(uint16_t extra) {
    if (extra == EXTRASAMPLE_ASSOCALPHA) return PixelFormat32bppPARGB;
    if (extra == EXTRASAMPLE_UNASSALPHA) return PixelFormat32bppARGB;
    return PixelFormat32bppRGB;
}

// The format a page reads into directly, scanline by scanline; 0 when it needs the RGBA interface.
Gdiplus::PixelFormat direct_format(const PageFacts& f) {
    if (f.tiled || f.orientation != ORIENTATION_TOPLEFT) return 0;
    if (f.photometric == PHOTOMETRIC_RGB && f.bits == 8 && f.planar == PLANARCONFIG_CONTIG) {
        if (f.samples == 3) return PixelFormat24bppRGB;
        if (f.samples == 4 && f.extra_count == 1) return alpha_format(f.extra[0]);
        return 0;
    }
    const bool grey_or_palette = f.photometric == PHOTOMETRIC_MINISBLACK || f.photometric == PHOTOMETRIC_MINISWHITE ||
                                 f.photometric == PHOTOMETRIC_PALETTE;
    if (grey_or_palette && f.samples == 1) {
        if (f.bits == 1) return PixelFormat1bppIndexed;
        if (f.bits == 4) return PixelFormat4bppIndexed;
        if (f.bits == 8) return PixelFormat8bppIndexed;
    }
    return 0;
}

// The colour table of an indexed page; false when a palette page has none.
bool read_colour_table(TIFF* tiff, const PageFacts& f, BitmapObject& bitmap) {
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

void swap_red_blue(BYTE* row, UINT width, unsigned pixel_bytes) {
    for (UINT x = 0; x < width; ++x, row += pixel_bytes) {
        const BYTE red = row[0];
        row[0] = row[2];
        row[2] = red;
    }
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

Status read_scanlines(TIFF* tiff, const PageFacts& f, Gdiplus::PixelFormat format, BitmapObject& bitmap) {
    if (Gdiplus::IsIndexedPixelFormat(format) && !read_colour_table(tiff, f, bitmap)) return Gdiplus::GenericError;
    // Every row is read whole before the decoding succeeds, so section pixels need no clearing.
    const bool widened = format == PixelFormat24bppRGB;
    Status allocated =
        widened ? bitmap.allocate_section_pixels(f.width, f.height, false) : bitmap.allocate(f.width, f.height, format);
    if (allocated != Gdiplus::Ok) return allocated;
    const std::uint64_t row_bytes = (std::uint64_t(f.width) * f.bits * f.samples + 7) / 8;
    if (static_cast<std::uint64_t>(TIFFScanlineSize64(tiff)) != row_bytes) return Gdiplus::GenericError;
    const bool colour = f.photometric == PHOTOMETRIC_RGB;
    for (uint32_t y = 0; y < f.height; ++y) {
        BYTE* row = bitmap.row(y);
        if (TIFFReadScanline(tiff, widened ? row + f.width : row, y, 0) < 0) return Gdiplus::GenericError;
        if (widened)
            widen_rgb_in_place(row, f.width);
        else if (colour)
            swap_red_blue(row, f.width, f.samples);
    }
    return Gdiplus::Ok;
}

Status read_rgba(TIFF* tiff, const PageFacts& f, BitmapObject& bitmap) {
    char message[1024];
    if (!TIFFRGBAImageOK(tiff, message)) return Gdiplus::UnknownImageFormat;
    // libtiff walks the raster with 32-bit pixel counts.
    if (std::uint64_t(f.width) * f.height > 0x7fffffffu) return Gdiplus::OutOfMemory;
    // The RGBA interface premultiplies unassociated alpha, so any alpha comes out premultiplied.
    const bool has_alpha = f.extra_count > 0 && f.extra[0] != EXTRASAMPLE_UNSPECIFIED;
    Status allocated = bitmap.allocate(f.width, f.height, has_alpha ? PixelFormat32bppPARGB : PixelFormat32bppRGB);
    if (allocated != Gdiplus::Ok) return allocated;
    auto* raster = reinterpret_cast<uint32_t*>(bitmap.scan0);
    if (!TIFFReadRGBAImageOriented(tiff, f.width, f.height, raster, ORIENTATION_TOPLEFT, 1))
        return Gdiplus::GenericError;
    // libtiff packs red in the low byte; GDI+ keeps blue there.
    for (uint32_t y = 0; y < f.height; ++y) swap_red_blue(bitmap.row(y), f.width, 4);
    return Gdiplus::Ok;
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
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    const std::uint64_t bound = expansion_bound(compression);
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

void read_resolution(TIFF* tiff, BitmapObject& bitmap) {
    float x = 0, y = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit != RESUNIT_INCH && unit != RESUNIT_CENTIMETER) return;
    if (!TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x)) return;
    if (!TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y)) y = x;
    const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    if (std::isfinite(x) && x > 0) bitmap.dpi_x = static_cast<Gdiplus::REAL>(x * scale);
    if (std::isfinite(y) && y > 0) bitmap.dpi_y = static_cast<Gdiplus::REAL>(y * scale);
}

}  // namespace

Status decode_tiff(ImageFile& file, BitmapObject& bitmap) { return decode_tiff_page(file, bitmap, 0); }

Status decode_tiff_page(ImageFile& file, BitmapObject& bitmap, UINT page) {
    std::uint32_t pages = 0;
    Status counted = count_tiff_pages(file, pages);
    if (counted != Gdiplus::Ok) return counted;
    if (page >= pages) return Gdiplus::InvalidParameter;

    OptionsHandle options;
    if (!options.options) return Gdiplus::OutOfMemory;
    TIFFOpenOptionsSetErrorHandlerExtR(options.options, silence, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.options, silence, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.options, libtiff_allocation_cap);
    file.seek(0);
    TiffHandle handle;
    handle.tiff = TIFFClientOpenExt("image", "rm", &file, read_proc, write_proc, seek_proc, close_proc, size_proc,
                                    map_proc, unmap_proc, options.options);
    if (!handle.tiff) return file.io_failed() ? Gdiplus::Win32Error : Gdiplus::GenericError;
    // libtiff walks the chain reading each IFD's entry count and link only, then reads the one asked for.
    if (page > 0 && !TIFFSetDirectory(handle.tiff, static_cast<tdir_t>(page)))
        return file.io_failed() ? Gdiplus::Win32Error : Gdiplus::GenericError;

    const PageFacts facts = read_facts(handle.tiff);
    if (facts.width == 0 || facts.height == 0) return Gdiplus::GenericError;
    if (!data_could_fill(handle.tiff, facts, file.size())) return Gdiplus::GenericError;
    const Gdiplus::PixelFormat format = direct_format(facts);
    Status status = format ? read_scanlines(handle.tiff, facts, format, bitmap) : read_rgba(handle.tiff, facts, bitmap);
    if (status != Gdiplus::Ok) return file.io_failed() ? Gdiplus::Win32Error : status;
    read_resolution(handle.tiff, bitmap);
    bitmap.raw_format = Gdiplus::ImageFormatTIFF;
    bitmap.dimensions = {{Gdiplus::FrameDimensionPage, pages}};
    return Gdiplus::Ok;
}

}  // namespace vcplatform::codecs
