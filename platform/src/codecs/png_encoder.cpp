// PNG through libpng: 8 bits a channel, RGB (RGBA for bitmaps with alpha), libpng's adaptive filtering,
// zlib level 3, and a pHYs chunk in pixels per metre.
#include <csetjmp>

#include <png.h>

#include "encoder_output.h"
#include "encoders.h"

namespace vcplatform {
namespace {

// On photographs zlib's level 6 takes three times as long as level 3 for a file no smaller.
constexpr int compression_level = 3;

[[noreturn]] void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

void write_data(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<FdWriter*>(png_get_io_ptr(png));
    if (!out->write(data, size)) png_error(png, "write failed");
}
void flush_data(png_structp) {}

// Holds only trivially destructible state between setjmp and any longjmp out of libpng.
bool compress(const BitmapObject& bitmap, EncoderRows& rows, bool alpha, FdWriter& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, write_data, flush_data);
    png_set_IHDR(png, info, bitmap.width, bitmap.height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, compression_level);
    png_set_pHYs(png, info, static_cast<png_uint_32>(pixels_per_metre(bitmap.dpi_x)),
                 static_cast<png_uint_32>(pixels_per_metre(bitmap.dpi_y)), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    if (!alpha) png_set_bgr(png);
    for (UINT y = 0; y < bitmap.height; ++y) png_write_row(png, rows.row(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

Gdiplus::Status encode_png(const BitmapObject& bitmap, int fd) {
    const bool alpha = has_alpha(bitmap);
    EncoderRows rows(bitmap, alpha ? RowLayout::rgba : RowLayout::bgr);
    FdWriter out(fd);
    if (!rows.ready() || !out.ready()) return Gdiplus::OutOfMemory;
    if (!compress(bitmap, rows, alpha, out)) return Gdiplus::Win32Error;
    return out.flush() ? Gdiplus::Ok : Gdiplus::Win32Error;
}

}  // namespace vcplatform
