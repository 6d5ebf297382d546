// PNG through libpng, streamed from the file. Rows are decoded straight into the bitmap's storage in the
// form the next step reads fastest: opaque colour as a 24bppRGB bitmap's section pixels (libpng's bgr and
// filler transforms), colour with alpha as 32bppARGB, palettes and greys as indexed bitmaps with their
// colour table (tRNS becomes the table's alpha). 16-bit samples keep their high byte. The image data of a
// clean non-interlaced 8-bit RGB file, the common photograph, is read by read_clean_rgb_rows at twice
// libpng's speed; a file it finds less than clean is decoded by libpng from its start, so that every
// verdict on a damaged file is libpng's. Errors leave libpng by longjmp into read_png.
#include <png.h>

#include <csetjmp>

#include "png_codec.h"
#include "png_rgb_rows.h"

namespace vcplatform::codecs {
namespace {

// Deflate expands at most 1032-fold (258 bytes from two bits), so an image whose rows need more than that
// many times the file's size can't be in the file.
constexpr std::uint64_t deflate_max_ratio = 1032;

struct PngContext {
    ImageFile* file = nullptr;
    Outcome failure = Outcome::generic_error;  // the status a longjmp out of libpng stands for
    bool own_rows = true;                      // a clean 8-bit RGB page's rows may be read by read_clean_rgb_rows
    bool left_to_libpng = false;               // they were tried and the file was not clean
};

// Nothing in these callbacks has a destructor: libpng's longjmp passes over them.
void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

void read_data(png_structp png, png_bytep out, png_size_t length) {
    auto* context = static_cast<PngContext*>(png_get_io_ptr(png));
    if (!context->file->read_exact(out, length)) {
        context->failure = context->file->short_data_status();
        png_error(png, "file ended");
    }
}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// The transforms that bring the file's pixels into the bitmap's format, and that format.
PixelFormat choose_format(png_structp png, png_infop info, Picture& bitmap) {
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    const bool has_trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (depth == 16) png_set_strip_16(png);

    if (type == PNG_COLOR_TYPE_PALETTE) {
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        png_bytep alphas = nullptr;
        int alpha_count = 0;
        if (has_trns) png_get_tRNS(png, info, &alphas, &alpha_count, nullptr);
        bitmap.palette.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const unsigned a = i < alpha_count ? alphas[i] : 255u;
            bitmap.palette[i] =
                (a << 24) | (unsigned(colours[i].red) << 16) | (unsigned(colours[i].green) << 8) | colours[i].blue;
        }
        if (depth == 1) return format_1bpp_indexed;
        if (depth == 4) return format_4bpp_indexed;
        if (depth == 2) png_set_packing(png);
        return format_8bpp_indexed;
    }

    if (type == PNG_COLOR_TYPE_GRAY && depth <= 8) {
        // Grey samples index a ramp of 2^depth levels; a tRNS grey is the one transparent entry.
        const unsigned levels = 1u << depth;
        set_grey_palette(bitmap, levels);
        if (has_trns) {
            png_color_16p trans = nullptr;
            png_get_tRNS(png, info, nullptr, nullptr, &trans);
            if (trans && trans->gray < levels) bitmap.palette[trans->gray] &= 0x00ffffffu;
        }
        if (depth == 1) return format_1bpp_indexed;
        if (depth == 4) return format_4bpp_indexed;
        if (depth == 2) png_set_packing(png);
        return format_8bpp_indexed;
    }
    if (type == PNG_COLOR_TYPE_GRAY && !has_trns) {
        set_grey_palette(bitmap, 256);
        return format_8bpp_indexed;
    }

    // Colour (and 16-bit grey with tRNS): blue, green, red in memory, alpha last where there is any.
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (has_trns) {
        png_set_tRNS_to_alpha(png);
        return format_32bpp_argb;
    }
    if (type & PNG_COLOR_MASK_ALPHA) return format_32bpp_argb;
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    return format_24bpp_rgb;
}

void read_resolution(png_structp png, png_infop info, Picture& bitmap) {
    png_uint_32 x = 0, y = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    if (!png_get_pHYs(png, info, &x, &y, &unit) || unit != PNG_RESOLUTION_METER) return;
    if (x > 0) bitmap.dpi_x = static_cast<float>(x * 0.0254);
    if (y > 0) bitmap.dpi_y = static_cast<float>(y * 0.0254);
}

// No ancillary chunk is held beyond a size a picture's facts could need, nor more of them than that: a chunk
// that claims gigabytes in a few bytes of file is skipped, not granted. Text is never needed: its chunks are
// skipped as they are read, never held whole.
constexpr png_alloc_size_t most_chunk_bytes = png_alloc_size_t(8) << 20;
constexpr png_uint_32 most_cached_chunks = 128;

void limit_ancillary_chunks(png_structp png) {
    png_set_chunk_malloc_max(png, most_chunk_bytes);
    png_set_chunk_cache_max(png, most_cached_chunks);
    static const png_byte text_chunks[] = "tEXt\0zTXt\0iTXt";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, text_chunks, 3);
}

// The decoding proper. It holds nothing with a destructor: a libpng error comes back here by longjmp.
Outcome read_png(PngReader& reader, PngContext& context, Picture& bitmap) {
    png_structp png = reader.png;
    png_infop info = reader.info;
    if (setjmp(png_jmpbuf(png))) return context.failure;

    png_set_read_fn(png, &context, read_data);
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    limit_ancillary_chunks(png);
    png_read_info(png, info);
    read_resolution(png, info, bitmap);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const unsigned file_bits = png_get_bit_depth(png, info) * png_get_channels(png, info);
    const std::uint64_t file_row_bytes = (std::uint64_t(width) * file_bits + 7) / 8;
    if (height == 0 || file_row_bytes > deflate_max_ratio * context.file->size() / height)
        return Outcome::generic_error;

    const bool eight_bit_rgb = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8;
    const PixelFormat format = choose_format(png, info, bitmap);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Non-interlaced rows are written whole, one by one; the passes of an interlaced picture fill theirs
    // in pieces, so those start cleared.
    Outcome allocated = format == format_24bpp_rgb ? bitmap.allocate_section_pixels(width, height, passes > 1)
                                                   : bitmap.allocate(width, height, format);
    if (allocated != Outcome::ok) return allocated;
    const std::ptrdiff_t row_bytes = bitmap.row_stride() < 0 ? -bitmap.row_stride() : bitmap.row_stride();
    if (png_get_rowbytes(png, info) > static_cast<std::size_t>(row_bytes)) return Outcome::generic_error;

    if (context.own_rows && eight_bit_rgb && format == format_24bpp_rgb && passes == 1) {
        if (!read_clean_rgb_rows(*context.file, bitmap)) {
            context.left_to_libpng = true;
            return Outcome::generic_error;
        }
        return Outcome::ok;
    }
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, bitmap.row(y), nullptr);
    // Reading on to IEND checks the last chunks and finds a file cut short.
    png_read_end(png, nullptr);
    return Outcome::ok;
}

Outcome decode_with_libpng(ImageFile& file, Picture& bitmap, PngContext& context) {
    PngReader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, on_error, on_warning);
    if (!reader.png) return Outcome::out_of_memory;
    reader.info = png_create_info_struct(reader.png);
    if (!reader.info) return Outcome::out_of_memory;
    file.seek(0);
    return read_png(reader, context, bitmap);
}

}  // namespace

Outcome decode_png(ImageFile& file, Picture& bitmap) {
    PngContext context;
    context.file = &file;
    Outcome status = decode_with_libpng(file, bitmap, context);
    if (context.left_to_libpng) {
        // Whatever is wrong with the file, libpng finds it and answers for it, as it would have at once.
        PngContext again;
        again.file = &file;
        again.own_rows = false;
        status = decode_with_libpng(file, bitmap, again);
    }
    if (!bitmap.read_as_asked(status)) return status;
    bitmap.dimensions = {{FrameKind::page, 1}};
    return status;
}

}  // namespace vcplatform::codecs
