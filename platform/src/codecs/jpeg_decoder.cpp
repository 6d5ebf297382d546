// JPEG through libjpeg-turbo, streamed from the file's buffer. Colour decodes straight into a 24bppRGB
// bitmap's section pixels (JCS_EXT_BGRX, whose fourth byte libjpeg-turbo sets to 255, written bottom-up
// through the bitmap's rows), greyscale into an 8-bit indexed bitmap with a grey ramp; CMYK and YCCK come out of
// libjpeg as CMYK and are turned to 24bppRGB a row at a time. Errors leave libjpeg by longjmp; the data
// ending early is an error, not the fake end-of-image libjpeg would pad it with.
#include <csetjmp>
#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE

#include "decoders.h"

// The Windows types above already define INT32, as Windows' basetsd.h does.
#define _BASETSD_H_
#include <jerror.h>
#include <jpeglib.h>

namespace vcplatform::codecs {
namespace {

using Gdiplus::Status;

// libjpeg's working memory (the coefficients of a progressive picture) is capped here; the bitmap's own
// storage has its cap in BitmapObject::allocate.
constexpr long working_memory_cap = 4l << 30;

// A Huffman-coded scan spends at least one bit on every block of each component in it, and the least
// sampled component has at least one block per 32 x 32 pixels, so a picture larger than 8192 pixels per
// byte of the file can't be in it.
constexpr std::uint64_t huffman_max_pixels_per_byte = 8192;

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    Status failure;
};

struct JpegSource {
    jpeg_source_mgr manager;
    ImageFile* file;
    JpegErrors* errors;
};

// Nothing in these callbacks has a destructor: the longjmp of an error passes over them.
[[noreturn]] void on_error(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
void on_message(j_common_ptr, int) {}
void on_output(j_common_ptr) {}

void init_source(j_decompress_ptr) {}
void term_source(j_decompress_ptr) {}

boolean fill_input_buffer(j_decompress_ptr info) {
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    const BYTE* data = nullptr;
    const std::size_t length = source->file->next_chunk(data);
    if (length == 0) {
        source->errors->failure = source->file->short_data_status();
        ERREXIT(info, JERR_INPUT_EOF);
    }
    source->manager.next_input_byte = data;
    source->manager.bytes_in_buffer = length;
    return TRUE;
}

void skip_input_data(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    if (count <= 0) return;
    const auto skip = static_cast<std::size_t>(count);
    if (skip <= source->manager.bytes_in_buffer) {
        source->manager.next_input_byte += skip;
        source->manager.bytes_in_buffer -= skip;
        return;
    }
    const std::size_t beyond = skip - source->manager.bytes_in_buffer;
    source->manager.bytes_in_buffer = 0;
    source->file->seek(source->file->position() + beyond);
}

struct Decompressor {
    jpeg_decompress_struct info{};
    bool created = false;
    ~Decompressor() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

void read_resolution(const jpeg_decompress_struct& info, BitmapObject& bitmap) {
    if (!info.saw_JFIF_marker || info.X_density == 0 || info.Y_density == 0) return;
    if (info.density_unit == 1) {
        bitmap.dpi_x = info.X_density;
        bitmap.dpi_y = info.Y_density;
    } else if (info.density_unit == 2) {  // dots per centimetre
        bitmap.dpi_x = static_cast<Gdiplus::REAL>(info.X_density * 2.54);
        bitmap.dpi_y = static_cast<Gdiplus::REAL>(info.Y_density * 2.54);
    }
}

// CMYK as libjpeg gives it to blue, green, red. Adobe's files store the inks inverted (255 is no ink).
void cmyk_row_to_bgr(const BYTE* cmyk, BYTE* bgr, UINT width, bool inverted) {
    for (UINT x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        bgr[0] = static_cast<BYTE>((y * k + 127) / 255);
        bgr[1] = static_cast<BYTE>((m * k + 127) / 255);
        bgr[2] = static_cast<BYTE>((c * k + 127) / 255);
    }
}

// The decoding proper. It holds nothing with a destructor: a libjpeg error comes back here by longjmp.
Status read_jpeg(jpeg_decompress_struct& info, JpegErrors& errors, ImageFile& file, BitmapObject& bitmap) {
    if (setjmp(errors.jump)) return errors.failure;
    jpeg_read_header(&info, TRUE);
    if (!info.arith_code &&
        std::uint64_t(info.image_width) * info.image_height / huffman_max_pixels_per_byte > file.size())
        return Gdiplus::GenericError;

    Gdiplus::PixelFormat format = PixelFormat24bppRGB;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (info.jpeg_color_space == JCS_GRAYSCALE) {
        info.out_color_space = JCS_GRAYSCALE;
        format = PixelFormat8bppIndexed;
        set_grey_palette(bitmap, 256);
    } else if (cmyk) {
        info.out_color_space = JCS_CMYK;
    } else {
        info.out_color_space = JCS_EXT_BGRX;
    }
    jpeg_calc_output_dimensions(&info);
    // Every row is written before the decoding succeeds, so section pixels need no clearing.
    Status allocated = info.out_color_space == JCS_EXT_BGRX
                           ? bitmap.allocate_section_pixels(info.output_width, info.output_height, false)
                           : bitmap.allocate(info.output_width, info.output_height, format);
    if (allocated != Gdiplus::Ok) return allocated;

    jpeg_start_decompress(&info);
    // CMYK rows pass through one row of libjpeg's memory, released with the decompressor.
    JSAMPROW cmyk_row = nullptr;
    if (cmyk)
        cmyk_row =
            (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 4, 1)[0];
    while (info.output_scanline < info.output_height) {
        BYTE* row = bitmap.row(info.output_scanline);
        if (cmyk) {
            JSAMPROW rows[1] = {cmyk_row};
            if (jpeg_read_scanlines(&info, rows, 1) != 1) return Gdiplus::GenericError;
            cmyk_row_to_bgr(cmyk_row, row, info.output_width, info.saw_Adobe_marker);
        } else {
            // Up to four rows at a time, so that libjpeg can upsample into them without a copy.
            JSAMPROW rows[4];
            JDIMENSION count = 0;
            while (count < 4 && info.output_scanline + count < info.output_height)
                rows[count] = bitmap.row(info.output_scanline + count), ++count;
            if (jpeg_read_scanlines(&info, rows, count) == 0) return Gdiplus::GenericError;
        }
    }
    // Reading on to EOI finds a file cut short.
    jpeg_finish_decompress(&info);
    read_resolution(info, bitmap);
    return Gdiplus::Ok;
}

Status set_up(Decompressor& d, JpegErrors& errors, JpegSource& source, ImageFile& file) {
    d.info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = on_error;
    errors.manager.emit_message = on_message;
    errors.manager.output_message = on_output;
    errors.failure = Gdiplus::GenericError;
    if (setjmp(errors.jump)) return errors.failure;
    jpeg_create_decompress(&d.info);
    d.created = true;
    d.info.mem->max_memory_to_use = working_memory_cap;
    source.manager.init_source = init_source;
    source.manager.fill_input_buffer = fill_input_buffer;
    source.manager.skip_input_data = skip_input_data;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = term_source;
    source.manager.next_input_byte = nullptr;
    source.manager.bytes_in_buffer = 0;
    source.file = &file;
    source.errors = &errors;
    d.info.src = &source.manager;
    file.seek(0);
    return Gdiplus::Ok;
}

}  // namespace

Status decode_jpeg(ImageFile& file, BitmapObject& bitmap) {
    Decompressor d;
    JpegErrors errors;
    JpegSource source;
    Status status = set_up(d, errors, source, file);
    if (status == Gdiplus::Ok) status = read_jpeg(d.info, errors, file, bitmap);
    if (status != Gdiplus::Ok) return status;
    bitmap.raw_format = Gdiplus::ImageFormatJPEG;
    bitmap.dimensions = {{Gdiplus::FrameDimensionPage, 1}};
    return Gdiplus::Ok;
}

}  // namespace vcplatform::codecs
