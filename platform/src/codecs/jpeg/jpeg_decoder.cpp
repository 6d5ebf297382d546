// JPEG through libjpeg-turbo, streamed from the file's buffer. Colour decodes straight into a 24bppRGB
// bitmap's section pixels (JCS_EXT_BGRX, whose fourth byte libjpeg-turbo sets to 255, written bottom-up
// through the bitmap's rows), greyscale into an 8-bit indexed bitmap with a grey ramp; CMYK and YCCK come out of
// libjpeg as CMYK and are turned to 24bppRGB a row at a time. Errors leave libjpeg by longjmp; the data
// ending early is an error, not the fake end-of-image libjpeg would pad it with.
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE
#include <memory>
#include <new>
#include <vector>

#include "../../worker_pool.h"
#include "exif_orientation.h"
#include "jpeg_codec.h"
#include "jpeg_restarts.h"
#include "jpeg_sources.h"

// The Windows types above already define INT32, as Windows' basetsd.h does.
#define _BASETSD_H_
#include <jerror.h>
#include <jpeglib.h>

namespace vcplatform::codecs {
namespace {

// libjpeg's working memory (the coefficients of a progressive picture) is capped here; the bitmap's own
// storage has its cap in Picture::allocate.
constexpr long working_memory_cap = 4l << 30;

// A Huffman-coded scan spends at least one bit on every block of each component in it, and the least
// sampled component has at least one block per 32 x 32 pixels, so a picture larger than 8192 pixels per
// byte of the file can't be in it.
constexpr std::uint64_t huffman_max_pixels_per_byte = 8192;

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    Outcome failure;
    jpeg_progress_mgr progress;
};

// A progressive file may hold a scan for every few bytes, each a pass over the whole page's coefficients:
// past this many scans, the work would grow with what the file claims rather than with the pixels.
constexpr int most_scans = 500;

// libjpeg's source manager over one of the sources of compressed bytes (jpeg_sources.h).
struct JpegSource {
    jpeg_source_mgr manager;
    JpegBytes* bytes;
    JpegErrors* errors;
};

// libjpeg running out of memory, or needing more than its cap (it has no backing store), is the page's
// memory failing.
Outcome failure_of(int message_code, Outcome otherwise) {
    return message_code == JERR_OUT_OF_MEMORY || message_code == JERR_NO_BACKING_STORE ? Outcome::out_of_memory
                                                                                       : otherwise;
}

// Nothing in these callbacks has a destructor: the longjmp of an error passes over them.
[[noreturn]] void on_error(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    errors->failure = failure_of(info->err->msg_code, errors->failure);
    std::longjmp(errors->jump, 1);
}
// Called as libjpeg takes in the data: a file reaching scan most_scans + 1 is refused there.
void refuse_endless_scans(j_common_ptr info) {
    if (!info->is_decompressor) return;
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= most_scans) return;
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    errors->failure = Outcome::generic_error;
    std::longjmp(errors->jump, 1);
}

void on_message(j_common_ptr, int) {}
void on_output(j_common_ptr) {}

void init_source(j_decompress_ptr) {}
void term_source(j_decompress_ptr) {}

boolean fill_input_buffer(j_decompress_ptr info) {
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    const BYTE* data = nullptr;
    Outcome ended = Outcome::generic_error;
    const std::size_t length = source->bytes->next(data, ended);
    if (length == 0) {
        source->errors->failure = ended;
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
    source->bytes->skip(beyond);
}

struct Decompressor {
    jpeg_decompress_struct info{};
    bool created = false;
    ~Decompressor() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

void read_resolution(const jpeg_decompress_struct& info, Picture& bitmap) {
    if (!info.saw_JFIF_marker || info.X_density == 0 || info.Y_density == 0) return;
    if (info.density_unit == 1) {
        bitmap.dpi_x = info.X_density;
        bitmap.dpi_y = info.Y_density;
    } else if (info.density_unit == 2) {  // dots per centimetre
        bitmap.dpi_x = static_cast<float>(info.X_density * 2.54);
        bitmap.dpi_y = static_cast<float>(info.Y_density * 2.54);
    }
}

void read_orientation(const jpeg_decompress_struct& info, Picture& bitmap) {
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1) continue;
        const std::uint16_t orientation = exif_orientation(marker->data, marker->data_length);
        if (orientation) {
            bitmap.orientation = orientation;
            return;
        }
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

// A band skips the rows above its own, which costs their entropy decoding alone: about half of decoding
// them. The page then takes as long as decoding height * (1 - r) / (1 - r^bands) rows, r being that half,
// so more than four bands buy next to nothing for their work.
constexpr unsigned most_bands = 4;
constexpr double skipping_spares = 0.5;

// How many bands of rows a page decodes in at once: for large single-scan Huffman-coded colour pages one
// per thread, up to most_bands; else one.
unsigned band_count(jpeg_decompress_struct& info) {
    if (info.out_color_space != JCS_EXT_BGRX || info.arith_code || jpeg_has_multiple_scans(&info)) return 1;
    if (std::uint64_t(info.output_width) * info.output_height < band_size(std::size_t(1) << 20)) return 1;
    const std::size_t by_rows = info.output_height / band_size(256);
    const std::size_t bands = std::min({pool_threads(), by_rows, std::size_t(most_bands)});
    return static_cast<unsigned>(std::max<std::size_t>(1, bands));
}

// The decoding proper. It holds nothing with a destructor: a libjpeg error comes back here by longjmp.
// A page to decode in bands is left to the bands once its bitmap is allocated (`bands` above 1).
// The largest of libjpeg's DCT reductions, 1/8, 1/4 or 1/2, whose result is still at least the size asked;
// 1 where none is.
unsigned reduction_for(const jpeg_decompress_struct& info, UINT min_width, UINT min_height) {
    for (unsigned denominator : {8u, 4u, 2u}) {
        const UINT width = (info.image_width + denominator - 1) / denominator;
        const UINT height = (info.image_height + denominator - 1) / denominator;
        if (width >= min_width && height >= min_height) return denominator;
    }
    return 1;
}

// With `at_least` (a width and a height), the page is decoded reduced by DCT scaling to no less than that
// size, in one pass: not_implemented when no reduction is that small.
Outcome read_jpeg(jpeg_decompress_struct& info, JpegErrors& errors, ImageFile& file, Picture& bitmap, unsigned& bands,
                  const UINT* at_least = nullptr) {
    if (setjmp(errors.jump)) return errors.failure;
    // APP1 segments are kept for the EXIF orientation; libjpeg frees them with the decompressor.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xffff);
    jpeg_read_header(&info, TRUE);
    read_orientation(info, bitmap);
    if (!info.arith_code &&
        std::uint64_t(info.image_width) * info.image_height / huffman_max_pixels_per_byte > file.size())
        return Outcome::generic_error;

    PixelFormat format = format_24bpp_rgb;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (info.jpeg_color_space == JCS_GRAYSCALE) {
        info.out_color_space = JCS_GRAYSCALE;
        format = format_8bpp_indexed;
        set_grey_palette(bitmap, 256);
    } else if (cmyk) {
        info.out_color_space = JCS_CMYK;
    } else {
        info.out_color_space = JCS_EXT_BGRX;
    }
    if (at_least) {
        const unsigned denominator = reduction_for(info, at_least[0], at_least[1]);
        if (denominator == 1) return Outcome::not_implemented;
        info.scale_num = 1;
        info.scale_denom = denominator;
    }
    jpeg_calc_output_dimensions(&info);
    read_resolution(info, bitmap);
    // Every row is written before the decoding succeeds, so section pixels need no clearing.
    Outcome allocated = info.out_color_space == JCS_EXT_BGRX
                            ? bitmap.allocate_section_pixels(info.output_width, info.output_height, false)
                            : bitmap.allocate(info.output_width, info.output_height, format);
    if (allocated != Outcome::ok) return allocated;
    bands = at_least ? 1 : band_count(info);
    if (bands > 1) return Outcome::ok;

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
            if (jpeg_read_scanlines(&info, rows, 1) != 1) return Outcome::generic_error;
            cmyk_row_to_bgr(cmyk_row, row, info.output_width, info.saw_Adobe_marker);
        } else {
            // Up to four rows at a time, so that libjpeg can upsample into them without a copy.
            JSAMPROW rows[4];
            JDIMENSION count = 0;
            while (count < 4 && info.output_scanline + count < info.output_height)
                rows[count] = bitmap.row(info.output_scanline + count), ++count;
            if (jpeg_read_scanlines(&info, rows, count) == 0) return Outcome::generic_error;
        }
    }
    // Reading on to EOI finds a file cut short.
    jpeg_finish_decompress(&info);
    return Outcome::ok;
}

Outcome set_up(Decompressor& d, JpegErrors& errors, JpegSource& source, JpegBytes& bytes) {
    d.info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = on_error;
    errors.manager.emit_message = on_message;
    errors.manager.output_message = on_output;
    errors.failure = Outcome::generic_error;
    if (setjmp(errors.jump)) return errors.failure;
    jpeg_create_decompress(&d.info);
    d.created = true;
    d.info.mem->max_memory_to_use = working_memory_cap;
    errors.progress = jpeg_progress_mgr{};
    errors.progress.progress_monitor = refuse_endless_scans;
    d.info.progress = &errors.progress;
    source.manager.init_source = init_source;
    source.manager.fill_input_buffer = fill_input_buffer;
    source.manager.skip_input_data = skip_input_data;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = term_source;
    source.manager.next_input_byte = nullptr;
    source.manager.bytes_in_buffer = 0;
    source.bytes = &bytes;
    source.errors = &errors;
    d.info.src = &source.manager;
    return Outcome::ok;
}

// Rows [first, end) of the page into the bitmap's section pixels, by a decompressor of its own reading a
// stream whose first row is the page's row `top` and which holds `height` rows. The last band reads on to
// EOI. Holds nothing with a destructor.
Outcome read_band(jpeg_decompress_struct& info, JpegErrors& errors, Picture& bitmap, JDIMENSION top, JDIMENSION height,
                  JDIMENSION first, JDIMENSION end, bool last) {
    if (setjmp(errors.jump)) return errors.failure;
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    if (info.output_width != bitmap.width || info.output_height != height) return Outcome::generic_error;
    const JDIMENSION skipped = first - top;
    if (skipped > 0 && jpeg_skip_scanlines(&info, skipped) != skipped) return Outcome::generic_error;
    while (top + info.output_scanline < end) {
        JSAMPROW rows[4];
        JDIMENSION count = 0;
        while (count < 4 && top + info.output_scanline + count < end)
            rows[count] = bitmap.row(top + info.output_scanline + count), ++count;
        if (jpeg_read_scanlines(&info, rows, count) == 0) return Outcome::generic_error;
    }
    if (last) jpeg_finish_decompress(&info);
    return Outcome::ok;
}

// The bytes a band reads from the file at a time.
constexpr std::size_t band_buffer_size = 64 * 1024;

// A band of rows [first, end) read from `stream`, or from the whole file when it is null.
Outcome decode_band(const ImageFile& file, Picture& bitmap, JDIMENSION first, JDIMENSION end,
                    const RestartStream* stream = nullptr, JDIMENSION top = 0, JDIMENSION height = 0) {
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[band_buffer_size]);
    if (!buffer) return Outcome::out_of_memory;
    Decompressor d;
    JpegErrors errors;
    JpegSource source;
    if (stream) {
        RestartBandBytes bytes(file, *stream, buffer.get(), band_buffer_size);
        const Outcome status = set_up(d, errors, source, bytes);
        if (status != Outcome::ok) return status;
        return read_band(d.info, errors, bitmap, top, height, first, end, false);
    }
    FileBytesAt bytes(file, buffer.get(), band_buffer_size);
    const Outcome status = set_up(d, errors, source, bytes);
    if (status != Outcome::ok) return status;
    return read_band(d.info, errors, bitmap, 0, bitmap.height, first, end, end == bitmap.height);
}

// Where band k of `bands` starts. The bands grow shorter down the page as their skipping grows longer, so
// that they take alike: band k starts at height * (1 - r^k) / (1 - r^bands), r being what skipping spares.
// Starts fall on whole rows of MCUs.
JDIMENSION band_start(UINT height, unsigned k, unsigned bands, UINT mcu_rows) {
    if (k == 0) return 0;
    if (k >= bands) return height;
    const double r = skipping_spares;
    const double share = (1 - std::pow(r, k)) / (1 - std::pow(r, bands));
    const auto start = static_cast<JDIMENSION>(height * share) / mcu_rows * mcu_rows;
    return std::min<JDIMENSION>(start, height);
}

// The whole page in bands on the worker pool, every band writing rows of its own. The failure of the
// first band that fails is the page's: the bands read the same data from its start, so a fault that
// stops one stops every band reaching it, as it would stop one decoder. Bands are handed out in order and
// none after a failed one, so every band before the first failure has run.
Outcome decode_in_bands(const ImageFile& file, Picture& bitmap, unsigned bands, UINT mcu_rows) {
    std::vector<Outcome> results(bands, Outcome::generic_error);
    run_tasks(bands, [&](std::size_t k) {
        const auto band = static_cast<unsigned>(k);
        const JDIMENSION first = band_start(bitmap.height, band, bands, mcu_rows);
        const JDIMENSION end = band_start(bitmap.height, band + 1, bands, mcu_rows);
        results[k] = first < end ? decode_band(file, bitmap, first, end) : Outcome::ok;
        return results[k] == Outcome::ok;
    });
    for (Outcome result : results)
        if (result != Outcome::ok) return result;
    return Outcome::ok;
}

// How a page with restart markers parts into bands: by MCU rows, a band starting only on a row that starts
// an interval, since decoding can start only there.
struct RestartGrid {
    std::size_t row_mcus, mcu_rows, interval, intervals;
    UINT mcu_height;
    bool starts_interval(std::size_t row) const { return row == mcu_rows || row * row_mcus % interval == 0; }
    std::size_t interval_at(std::size_t row) const { return row == mcu_rows ? intervals : row * row_mcus / interval; }
    std::size_t next_start(std::size_t row) const {
        while (row < mcu_rows && !starts_interval(row)) ++row;
        return row;
    }
    std::size_t previous_start(std::size_t row) const {
        while (row > 0 && !starts_interval(row)) --row;
        return row;
    }
};

// The least MCU rows worth a band of their own.
constexpr std::size_t restart_band_rows = band_size(16);

// Band [a, b) of MCU rows decodes a stream from the interval start at or above row a - 1 to the one at or
// below row b + 1, so that the rows next to its edges have the chroma rows around them that upsampling takes;
// it skips the rows above a and stops at b. So every row comes out as the one-stream decoding makes it.
Outcome decode_restart_band(const ImageFile& file, Picture& bitmap, const RestartLayout& layout,
                            const RestartGrid& grid, std::size_t a, std::size_t b) {
    const std::size_t s = a == 0 ? 0 : grid.previous_start(a - 1);
    const std::size_t e = b == grid.mcu_rows ? b : grid.next_start(b + 1);
    const std::size_t first_interval = grid.interval_at(s), end_interval = grid.interval_at(e);
    const auto top = static_cast<JDIMENSION>(s * grid.mcu_height);
    const auto bottom = static_cast<JDIMENSION>(std::min<std::size_t>(e * grid.mcu_height, bitmap.height));
    std::vector<BYTE> header;
    try {
        header = layout.header;
    } catch (const std::bad_alloc&) {
        return Outcome::out_of_memory;
    }
    const JDIMENSION height = bottom - top;
    header[layout.height_at] = static_cast<BYTE>(height >> 8);
    header[layout.height_at + 1] = static_cast<BYTE>(height & 0xFF);
    const RestartStream stream{&layout, header.data(), layout.interval_start(first_interval),
                               layout.interval_end(end_interval - 1), first_interval};
    const auto first = static_cast<JDIMENSION>(a * grid.mcu_height);
    const auto end = static_cast<JDIMENSION>(std::min<std::size_t>(b * grid.mcu_height, bitmap.height));
    return decode_band(file, bitmap, first, end, &stream, top, height);
}

// A baseline page with restart markers in bands of whole intervals, one a thread, each decoding from an
// interval's start. Answers false, having decoded nothing, when the file's layout is not plain enough to be
// sure that the bands decode what one decompressor would (see find_restarts); the page then goes the usual
// way, which gives a broken file its usual status.
bool decode_at_restarts(const ImageFile& file, const jpeg_decompress_struct& info, std::uint64_t scan_start,
                        Picture& bitmap, Outcome& status) {
    if (info.restart_interval == 0 || info.comps_in_scan != info.num_components || info.data_precision != 8 ||
        info.max_h_samp_factor <= 0 || info.max_v_samp_factor <= 0)
        return false;
    RestartGrid grid{};
    const std::size_t mcu_width = std::size_t(info.max_h_samp_factor) * DCTSIZE;
    grid.mcu_height = static_cast<UINT>(info.max_v_samp_factor) * DCTSIZE;
    grid.row_mcus = (info.image_width + mcu_width - 1) / mcu_width;
    grid.mcu_rows = (info.image_height + grid.mcu_height - 1) / grid.mcu_height;
    grid.interval = info.restart_interval;
    grid.intervals = (grid.row_mcus * grid.mcu_rows + grid.interval - 1) / grid.interval;
    const std::size_t wanted = std::min(pool_threads(), grid.mcu_rows / restart_band_rows);
    if (wanted < 2) return false;
    std::vector<std::size_t> starts{0};
    for (std::size_t k = 1; k < wanted; ++k) {
        const std::size_t row = grid.next_start(grid.mcu_rows * k / wanted);
        if (row > starts.back() && row < grid.mcu_rows) starts.push_back(row);
    }
    if (starts.size() < 2) return false;
    starts.push_back(grid.mcu_rows);
    RestartLayout layout;
    if (!find_restarts(file, scan_start, grid.intervals, layout)) return false;

    const std::size_t bands = starts.size() - 1;
    std::vector<Outcome> results(bands, Outcome::generic_error);
    run_tasks(bands, [&](std::size_t k) {
        results[k] = decode_restart_band(file, bitmap, layout, grid, starts[k], starts[k + 1]);
        return results[k] == Outcome::ok;
    });
    status = Outcome::ok;
    for (Outcome result : results)
        if (result != Outcome::ok) {
            status = result;
            break;
        }
    return true;
}

}  // namespace

namespace {

// The page, whole or (with at_least) reduced.
Outcome decode_jpeg_at(ImageFile& file, Picture& bitmap, const UINT* at_least) {
    Decompressor d;
    JpegErrors errors;
    JpegSource source;
    file.seek(0);
    FileBytes bytes(file);
    Outcome status = set_up(d, errors, source, bytes);
    unsigned bands = 1;
    if (status == Outcome::ok) status = read_jpeg(d.info, errors, file, bitmap, bands, at_least);
    if (status == Outcome::ok && bands > 1 &&
        !decode_at_restarts(file, d.info, file.position() - source.manager.bytes_in_buffer, bitmap, status))
        status = decode_in_bands(file, bitmap, bands, static_cast<UINT>(d.info.max_v_samp_factor) * DCTSIZE);
    if (!bitmap.read_as_asked(status)) return status;
    bitmap.dimensions = {{FrameKind::page, 1}};
    return status;
}

}  // namespace

Outcome decode_jpeg_reduced(ImageFile& file, Picture& bitmap, UINT min_width, UINT min_height) {
    const UINT at_least[2] = {min_width, min_height};
    return decode_jpeg_at(file, bitmap, at_least);
}

Outcome decode_jpeg(ImageFile& file, Picture& bitmap) { return decode_jpeg_at(file, bitmap, nullptr); }

}  // namespace vcplatform::codecs
