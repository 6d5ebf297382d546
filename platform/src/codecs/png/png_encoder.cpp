// PNG through libpng: 8 bits a channel, RGB (RGBA for bitmaps with alpha), libpng's adaptive filtering,
// zlib level 3 or 4 as a sample of the filtered rows chooses, and a pHYs chunk in pixels per metre. An indexed
// bitmap of 1 or 8 bits keeps its rows: grey where its colour table is the grey ramp, else a palette, unfiltered
// as libpng leaves such rows, at zlib level 9, which on rows of few bits costs little more than level 3 and saves
// a good part of the file. A large picture is filtered and deflated in pieces of rows on the worker pool, each
// piece at the level a sample of it chooses, the pieces making one zlib stream in IDAT chunks of their own;
// libpng still writes the chunks around them. A small one goes through libpng row by row on the caller's thread.
#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>

#include <png.h>
#include <zlib.h>

#include "../common/encoder_output.h"
#include "png_codec.h"
#include "png_filter.h"
#include "png_idat_pieces.h"

namespace vcplatform {
namespace {

// On photographs zlib's level 6 takes three times as long as level 3 for a file no smaller.
constexpr int compression_level = 3;
// A large picture's pieces each go on at level 3 or 4, whichever deflates their first 16 KiB smaller: level 4's
// lazy matching costs about as much as level 3 and saves a tenth on smooth colour, but loses on fine grain.
constexpr PieceLevels piece_levels{compression_level, 4, std::size_t(16) << 10};
// What libpng gives zlib for filtered rows.
constexpr int compression_strategy = Z_FILTERED;
constexpr int indexed_compression_level = 9;

[[noreturn]] void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

void write_data(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<FdWriter*>(png_get_io_ptr(png));
    if (!out->write(data, size)) png_error(png, "write failed");
}
void flush_data(png_structp) {}

class PngWrite {
public:
    PngWrite() : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning)) {
        if (png_) info_ = png_create_info_struct(png_);
    }
    ~PngWrite() {
        if (png_) png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
    }
    PngWrite(const PngWrite&) = delete;
    PngWrite& operator=(const PngWrite&) = delete;

    bool ready() const { return png_ && info_; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_ = nullptr;
};

// Each of these holds only trivially destructible state between setjmp and any longjmp out of libpng.

// The level a picture too small for pieces goes through libpng at: the one of piece_levels that deflates its
// first rows smaller, filtered as libpng filters them.
int level_for_whole_stream(const Picture& bitmap, bool alpha) {
    EncoderRows rows(bitmap, alpha ? RowLayout::rgba : RowLayout::rgb);
    if (!rows.ready()) return compression_level;
    const std::size_t row_bytes = rows.row_bytes(), bpp = alpha ? 4 : 3, line = row_bytes + 1;
    const std::size_t wanted = piece_levels.sample / line + 1;
    const UINT sample_rows = wanted < bitmap.height ? static_cast<UINT>(wanted) : bitmap.height;
    std::unique_ptr<BYTE[]> filtered(new (std::nothrow) BYTE[sample_rows * line]);
    std::unique_ptr<BYTE[]> above(new (std::nothrow) BYTE[row_bytes]());
    if (!filtered || !above) return compression_level;
    for (UINT y = 0; y < sample_rows; ++y) {
        const BYTE* row = rows.row(y);
        filter_png_row(row, above.get(), row_bytes, bpp, filtered.get() + y * line);
        std::memcpy(above.get(), row, row_bytes);
    }
    return smaller_level(filtered.get(), sample_rows * line, piece_levels, compression_strategy);
}

bool write_head(const PngWrite& w, const Picture& bitmap, bool alpha, int level, FdWriter& out) {
    png_structp png = w.png();
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, write_data, flush_data);
    png_set_IHDR(png, w.info(), bitmap.width, bitmap.height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, level);
    png_set_pHYs(png, w.info(), static_cast<png_uint_32>(pixels_per_metre(bitmap.dpi_x)),
                 static_cast<png_uint_32>(pixels_per_metre(bitmap.dpi_y)), PNG_RESOLUTION_METER);
    png_write_info(png, w.info());
    if (!alpha) png_set_bgr(png);
    return true;
}

bool write_rows_and_end(const PngWrite& w, EncoderRows& rows, UINT height) {
    png_structp png = w.png();
    if (setjmp(png_jmpbuf(png))) return false;
    for (UINT y = 0; y < height; ++y) png_write_row(png, rows.row(y));
    png_write_end(png, w.info());
    return true;
}

bool write_end_chunk(const PngWrite& w) {
    png_structp png = w.png();
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    return true;
}

bool write_indexed(const PngWrite& w, const Picture& bitmap, FdWriter& out) {
    png_structp png = w.png();
    if (setjmp(png_jmpbuf(png))) return false;
    const int bits = static_cast<int>(bitmap.bits_per_pixel());
    const bool grey = indexed_tone(bitmap) == IndexedTone::grey;
    png_set_write_fn(png, &out, write_data, flush_data);
    png_set_IHDR(png, w.info(), bitmap.width, bitmap.height, bits, grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!grey) {
        png_color colours[256] = {};
        const std::size_t count =
            bitmap.palette.size() < (std::size_t(1) << bits) ? bitmap.palette.size() : (std::size_t(1) << bits);
        for (std::size_t i = 0; i < count; ++i) {
            colours[i].red = static_cast<png_byte>(bitmap.palette[i] >> 16);
            colours[i].green = static_cast<png_byte>(bitmap.palette[i] >> 8);
            colours[i].blue = static_cast<png_byte>(bitmap.palette[i]);
        }
        png_set_PLTE(png, w.info(), colours, count > 0 ? static_cast<int>(count) : 1);
    }
    png_set_compression_level(png, indexed_compression_level);
    png_set_pHYs(png, w.info(), static_cast<png_uint_32>(pixels_per_metre(bitmap.dpi_x)),
                 static_cast<png_uint_32>(pixels_per_metre(bitmap.dpi_y)), PNG_RESOLUTION_METER);
    png_write_info(png, w.info());
    for (UINT y = 0; y < bitmap.height; ++y) png_write_row(png, bitmap.row(y));
    png_write_end(png, w.info());
    return true;
}

bool indexed_rows_kept(const Picture& bitmap) {
    const UINT bits = bitmap.bits_per_pixel();
    return is_indexed_format(bitmap.format) && (bits == 1 || bits == 8);
}

}  // namespace

Outcome encode_png(const Picture& bitmap, int fd, const EncodeSettings&) {
    if (indexed_rows_kept(bitmap)) {
        FdWriter out(fd);
        PngWrite png;
        if (!out.ready() || !png.ready()) return Outcome::out_of_memory;
        if (!write_indexed(png, bitmap, out)) return Outcome::win32_error;
        return out.flush() ? Outcome::ok : Outcome::win32_error;
    }
    const bool alpha = has_alpha(bitmap);
    FdWriter out(fd);
    PngWrite png;
    if (!out.ready() || !png.ready()) return Outcome::out_of_memory;
    const IdatPieces layout = split_into_pieces(bitmap, alpha);
    if (layout.count < 2) {
        EncoderRows rows(bitmap, alpha ? RowLayout::rgba : RowLayout::bgr);
        if (!rows.ready()) return Outcome::out_of_memory;
        if (!write_head(png, bitmap, alpha, level_for_whole_stream(bitmap, alpha), out) ||
            !write_rows_and_end(png, rows, bitmap.height))
            return Outcome::win32_error;
    } else {
        if (!write_head(png, bitmap, alpha, compression_level, out)) return Outcome::win32_error;
        const Outcome status = write_idat_pieces(bitmap, alpha, layout, piece_levels, compression_strategy, out);
        if (status != Outcome::ok) return status;
        if (!write_end_chunk(png)) return Outcome::win32_error;
    }
    return out.flush() ? Outcome::ok : Outcome::win32_error;
}

}  // namespace vcplatform
