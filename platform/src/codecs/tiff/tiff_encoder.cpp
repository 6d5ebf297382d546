// TIFF through libtiff: one page in strips of libtiff's default size, with the resolution in dots per inch.
// A bitmap is stored at 8 bits a sample as RGB (with unassociated alpha for bitmaps that have it), and an
// indexed one of 1 or 8 bits as its own rows: grey (MinIsBlack, or MinIsWhite under CCITT coding, which
// codes white as 0) where its colour table is the grey ramp, else with the table as its colour map.
// Compression is LZW unless the save asks for none, CCITT Group 3 or 4, or CCITT modified Huffman RLE;
// the last three take 1-bit grey rows only. A colour depth asked for must be the bitmap's own, or 24 or 32
// (RGB, RGBA). A large page's strips are compressed on the worker pool and written as raw strips
// (tiff_strips.cpp); every strip is coded afresh, so the file is byte for byte the one this handle writes a
// scanline at a time.
#include <cstdarg>
#include <cstring>
#include <memory>
#include <new>

#include <tiffio.h>

#include "../../worker_pool.h"
#include "../common/encoder_output.h"
#include "tiff_codec.h"
#include "tiff_file_writer.h"
#include "tiff_strips.h"

namespace vcplatform {
namespace {

// The fewest bytes of rows worth handing to another thread.
constexpr std::uint64_t min_band_bytes = band_size(256 * 1024);

int silence(TIFF*, void*, const char*, const char*, va_list) { return 1; }

RowLayout layout_of(bool alpha) { return alpha ? RowLayout::rgba : RowLayout::rgb; }

bool codes_black_and_white(uint16_t compression) {
    return compression == COMPRESSION_CCITTFAX3 || compression == COMPRESSION_CCITTFAX4 ||
           compression == COMPRESSION_CCITTRLE;
}

// The form of the stored pixels: invalid_parameter for a bilevel coding of anything but 1-bit grey rows,
// NotImplemented for a depth the bitmap would have to be reduced to.
Outcome choose_form(const Picture& bitmap, const EncodeSettings& settings, bool& alpha, TiffForm& form) {
    const UINT own = bitmap.bits_per_pixel();
    const bool indexed = is_indexed_format(bitmap.format) && (own == 1 || own == 8);
    form.compression = libtiff_compression(settings.compression);
    const UINT depth = settings.depth != 0 ? settings.depth : indexed ? own : 0;
    if (indexed && depth == own) {
        const IndexedTone tone = indexed_tone(bitmap);
        form.samples = 1;
        form.bits = static_cast<uint16_t>(own);
        alpha = false;
        if (codes_black_and_white(form.compression)) {
            if (own != 1 || tone == IndexedTone::colours) return Outcome::invalid_parameter;
            form.photometric = PHOTOMETRIC_MINISWHITE;
            form.invert = tone == IndexedTone::grey;
        } else {
            form.photometric = tone == IndexedTone::grey            ? PHOTOMETRIC_MINISBLACK
                               : tone == IndexedTone::inverted_grey ? PHOTOMETRIC_MINISWHITE
                                                                    : PHOTOMETRIC_PALETTE;
        }
        return Outcome::ok;
    }
    if (depth != 0 && depth != 24 && depth != 32) return Outcome::not_implemented;
    if (codes_black_and_white(form.compression)) return Outcome::invalid_parameter;
    alpha = depth == 32 || (depth == 0 && has_alpha(bitmap));
    form.samples = alpha ? 4 : 3;
    return Outcome::ok;
}

bool set_colour_map(TIFF* tiff, const Picture& bitmap, uint16_t bits) {
    const std::size_t entries = std::size_t(1) << bits;
    std::unique_ptr<uint16_t[]> map(new (std::nothrow) uint16_t[3 * entries]);
    if (!map) return false;
    for (std::size_t i = 0; i < entries; ++i) {
        const ARGB entry = i < bitmap.palette.size() ? bitmap.palette[i] : 0xff000000u;
        map[i] = static_cast<uint16_t>(((entry >> 16) & 0xff) * 257);
        map[entries + i] = static_cast<uint16_t>(((entry >> 8) & 0xff) * 257);
        map[2 * entries + i] = static_cast<uint16_t>((entry & 0xff) * 257);
    }
    return TIFFSetField(tiff, TIFFTAG_COLORMAP, map.get(), map.get() + entries, map.get() + 2 * entries) == 1;
}

// The rows of an indexed page as stored: in place, or flipped bit for bit through one row of memory.
Outcome write_indexed_rows(TIFF* tiff, const TiffPage& page, UINT first, UINT end) {
    const std::size_t bytes = (std::size_t(page.bitmap.width) * page.form.bits + 7) / 8;
    std::unique_ptr<BYTE[]> flipped;
    if (page.form.invert) {
        flipped.reset(new (std::nothrow) BYTE[bytes]);
        if (!flipped) return Outcome::out_of_memory;
    }
    for (UINT y = first; y < end; ++y) {
        BYTE* row = page.bitmap.row(y);
        if (flipped) {
            for (std::size_t i = 0; i < bytes; ++i) flipped[i] = static_cast<BYTE>(~row[i]);
            row = flipped.get();
        }
        if (TIFFWriteScanline(tiff, row, y - first, 0) < 0) return Outcome::win32_error;
    }
    return Outcome::ok;
}

// Rows of about 64 KiB a strip. Each strip starts its coding afresh, and libtiff's default of 8 KiB strips
// costs a page of text or drawings a seventh of its size in LZW; a reader still reads a strip at a time.
uint32_t rows_per_strip_for(TIFF* tiff, UINT height) {
    constexpr std::uint64_t strip_target = std::uint64_t(64) << 10;
    const std::uint64_t row = TIFFScanlineSize64(tiff);
    std::uint64_t rows = row > 0 ? strip_target / row : 1;
    if (rows < 1) rows = 1;
    if (rows > height) rows = height > 0 ? height : 1;
    return static_cast<uint32_t>(rows);
}

}  // namespace

uint16_t libtiff_compression(TiffCompression asked) {
    switch (asked) {
        case TiffCompression::none:
            return COMPRESSION_NONE;
        case TiffCompression::ccitt3:
            return COMPRESSION_CCITTFAX3;
        case TiffCompression::ccitt4:
            return COMPRESSION_CCITTFAX4;
        case TiffCompression::rle:
            return COMPRESSION_CCITTRLE;
        default:
            return COMPRESSION_LZW;
    }
}

bool set_tiff_page_tags(TIFF* tiff, const TiffPage& page, uint32_t rows) {
    const Picture& bitmap = page.bitmap;
    const TiffForm& form = page.form;
    const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    return TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(bitmap.width)) &&
           TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, rows) && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, form.bits) &&
           TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, form.samples) &&
           TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, form.photometric) &&
           TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
           TIFFSetField(tiff, TIFFTAG_COMPRESSION, form.compression) &&
           TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
           TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<double>(bitmap.dpi_x)) &&
           TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<double>(bitmap.dpi_y)) &&
           TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
           (form.photometric != PHOTOMETRIC_PALETTE || set_colour_map(tiff, bitmap, form.bits)) &&
           (!page.alpha || TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra));
}

Outcome write_tiff_rows(TIFF* tiff, const TiffPage& page, UINT first, UINT end) {
    if (page.form.samples == 1) return write_indexed_rows(tiff, page, first, end);
    EncoderRows rows(page.bitmap, layout_of(page.alpha));
    if (!rows.ready()) return Outcome::out_of_memory;
    for (UINT y = first; y < end; ++y) {
        if (TIFFWriteScanline(tiff, const_cast<BYTE*>(rows.row(y)), y - first, 0) < 0) return Outcome::win32_error;
    }
    return Outcome::ok;
}

std::unique_ptr<TIFFOpenOptions, TiffOptionsDeleter> silent_tiff_options() {
    std::unique_ptr<TIFFOpenOptions, TiffOptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options) return options;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), silence, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), silence, nullptr);
    return options;
}

Outcome write_tiff_page(TIFF* tiff, const Picture& bitmap, const EncodeSettings& settings, TIFFOpenOptions* options) {
    TiffForm form;
    bool alpha = false;
    const Outcome chosen = choose_form(bitmap, settings, alpha, form);
    if (chosen != Outcome::ok) return chosen;
    TiffPage page{bitmap, alpha, 0, options, form};
    if (!set_tiff_page_tags(tiff, page, bitmap.height)) return Outcome::win32_error;
    // A page coded black and white is one strip, as a fax's page is: each strip would start its coding
    // afresh from a white line, and a reader such as PDF's takes a one-strip page as it is.
    page.rows_per_strip =
        codes_black_and_white(form.compression) ? bitmap.height : rows_per_strip_for(tiff, bitmap.height);
    if (!TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, page.rows_per_strip)) return Outcome::win32_error;
    const std::uint64_t strip_bytes = std::uint64_t(page.rows_per_strip) * TIFFScanlineSize64(tiff);
    const std::size_t min_band = static_cast<std::size_t>((min_band_bytes + strip_bytes - 1) / strip_bytes);
    const std::size_t strips = TIFFNumberOfStrips(tiff);
    if (pool_threads() > 1 && strips / min_band >= 2) return write_tiff_strips_on_pool(tiff, page, strips, min_band);
    return write_tiff_rows(tiff, page, 0, bitmap.height);
}

Outcome encode_tiff(const Picture& bitmap, int fd, const EncodeSettings& settings) {
    // The form is checked before anything is written.
    TiffForm form;
    bool alpha = false;
    const Outcome chosen = choose_form(bitmap, settings, alpha, form);
    if (chosen != Outcome::ok) return chosen;
    const auto options = silent_tiff_options();
    if (!options) return Outcome::out_of_memory;
    TiffFileWriter file(fd);
    if (!file.ready()) return Outcome::out_of_memory;
    TIFF* tiff = file.open(options.get());
    if (!tiff) return Outcome::win32_error;
    Outcome status = write_tiff_page(tiff, bitmap, settings, options.get());
    if (status == Outcome::ok && TIFFFlush(tiff) != 1) status = Outcome::win32_error;
    TIFFClose(tiff);
    if (!file.finish() && status == Outcome::ok) status = Outcome::win32_error;
    return status;
}

}  // namespace vcplatform
