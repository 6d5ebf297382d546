// JPEG through libjpeg-turbo: quality 75 unless the save asks for another, 4:2:0, baseline, with a JFIF
// density in dots per inch; an 8-bit indexed bitmap over the grey ramp is written as one grey component. A large
// page is compressed in bands of whole MCU rows on the worker pool, each by a compressor of its own with the
// same settings, and stitched into one stream whose restart interval is one band: a fresh compressor starts
// its DC predictions from zero and pads its last byte with 1-bits, which is what a restart does, so the file
// is the one a single compressor with that restart interval writes, whatever the number of threads.
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "../../worker_pool.h"
#include "../common/encoder_output.h"
#include "jpeg_codec.h"

// The Windows types above already define INT32, as Windows' basetsd.h does.
#define _BASETSD_H_
#include <jerror.h>
#include <jpeglib.h>

namespace vcplatform {
namespace {

constexpr int default_quality = 75;
constexpr std::size_t output_chunk = std::size_t(256) << 10;
constexpr JDIMENSION rows_per_call = 16;

// What every compressor of one page is set to.
struct JpegForm {
    int quality;
    bool grey;  // one component, from the bitmap's own 8-bit rows
};

// A page's rows as the compressor takes them: the grey levels of an indexed bitmap in place, or blue,
// green, red.
class JpegRows {
public:
    JpegRows(const Picture& bitmap, bool grey) : bitmap_(bitmap), grey_(grey), colour_(bitmap, RowLayout::bgr) {}
    bool ready() const { return grey_ || colour_.ready(); }
    bool in_place() const { return grey_ || colour_.in_place(); }
    const BYTE* row(UINT y) { return grey_ ? bitmap_.row(y) : colour_.row(y); }

private:
    const Picture& bitmap_;
    bool grey_;
    EncoderRows colour_;
};

struct ErrorTrap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void on_error(j_common_ptr codec) { std::longjmp(reinterpret_cast<ErrorTrap*>(codec->err)->jump, 1); }
void on_message(j_common_ptr, int) {}

struct FileDestination {
    jpeg_destination_mgr manager;
    int fd;
    JOCTET* buffer;
};

void start_destination(j_compress_ptr codec) {
    auto* d = reinterpret_cast<FileDestination*>(codec->dest);
    d->manager.next_output_byte = d->buffer;
    d->manager.free_in_buffer = output_chunk;
}

boolean empty_destination(j_compress_ptr codec) {
    auto* d = reinterpret_cast<FileDestination*>(codec->dest);
    if (!write_fully(d->fd, d->buffer, output_chunk)) ERREXIT(codec, JERR_FILE_WRITE);
    d->manager.next_output_byte = d->buffer;
    d->manager.free_in_buffer = output_chunk;
    return TRUE;
}

void finish_destination(j_compress_ptr codec) {
    auto* d = reinterpret_cast<FileDestination*>(codec->dest);
    std::size_t pending = output_chunk - d->manager.free_in_buffer;
    if (pending && !write_fully(d->fd, d->buffer, pending)) ERREXIT(codec, JERR_FILE_WRITE);
}

JDIMENSION density(float dpi) {
    double rounded = static_cast<double>(dpi) + 0.5;
    if (!(rounded >= 1.0)) return 1;
    return rounded > 65535.0 ? 65535 : static_cast<JDIMENSION>(rounded);
}

// The rows [first, first + height) of a page, by a compressor writing to `destination`, with a restart
// interval of `restart_interval` MCUs (0 for none). Holds only trivially destructible state between setjmp
// and any longjmp out of libjpeg.
bool compress(const Picture& bitmap, const JpegForm& form, JpegRows& rows, jpeg_destination_mgr& destination,
              UINT first, UINT height, unsigned restart_interval) {
    jpeg_compress_struct codec;
    ErrorTrap trap;
    codec.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = on_error;
    trap.manager.emit_message = on_message;
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&codec);
        return false;
    }
    jpeg_create_compress(&codec);
    codec.dest = &destination;
    codec.image_width = bitmap.width;
    codec.image_height = height;
    codec.input_components = form.grey ? 1 : 3;
    codec.in_color_space = form.grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, form.quality, TRUE);
    codec.write_JFIF_header = TRUE;
    codec.density_unit = 1;  // dots per inch
    codec.X_density = static_cast<UINT16>(density(bitmap.dpi_x));
    codec.Y_density = static_cast<UINT16>(density(bitmap.dpi_y));
    codec.restart_interval = restart_interval;
    jpeg_start_compress(&codec, TRUE);
    JSAMPROW batch[rows_per_call];
    while (codec.next_scanline < codec.image_height) {
        JDIMENSION count = 0;
        // Rows handed out in place stay valid, so several go at once; converted rows go one by one.
        const JDIMENSION wanted = rows.in_place() ? rows_per_call : 1;
        while (count < wanted && codec.next_scanline + count < codec.image_height) {
            batch[count] = const_cast<JSAMPROW>(rows.row(first + codec.next_scanline + count));
            ++count;
        }
        jpeg_write_scanlines(&codec, batch, count);
    }
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    return true;
}

// The pixels of one MCU: 16 x 16 at 4:2:0, 8 x 8 for grey.
UINT mcu_side(const JpegForm& form) { return form.grey ? 8 : 16; }
// Pages from this many pixels on are compressed in bands; the least pixels a band holds.
constexpr std::size_t banded_page_pixels = band_size(std::size_t(1) << 20);
constexpr std::size_t band_pixels = band_size(std::size_t(256) << 10);
// A restart interval is a 16-bit count of MCUs.
constexpr std::size_t most_restart_mcus = 65535;

// One band's compressed stream, in memory of its own that grows as libjpeg fills it.
struct MemoryDestination {
    jpeg_destination_mgr manager;
    JOCTET* data;
    std::size_t capacity;
};

void start_memory(j_compress_ptr codec) {
    auto* d = reinterpret_cast<MemoryDestination*>(codec->dest);
    d->manager.next_output_byte = d->data;
    d->manager.free_in_buffer = d->capacity;
}

boolean grow_memory(j_compress_ptr codec) {
    auto* d = reinterpret_cast<MemoryDestination*>(codec->dest);
    const std::size_t grown = d->capacity * 2;
    auto* data = static_cast<JOCTET*>(std::realloc(d->data, grown));
    if (!data) ERREXIT1(codec, JERR_OUT_OF_MEMORY, 0);
    d->data = data;
    d->manager.next_output_byte = data + d->capacity;
    d->manager.free_in_buffer = grown - d->capacity;
    d->capacity = grown;
    return TRUE;
}

void finish_memory(j_compress_ptr) {}

struct Band {
    MemoryDestination destination{};
    std::size_t size = 0;
    Band() = default;
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;
    ~Band() { std::free(destination.data); }
};

bool compress_band(const Picture& bitmap, const JpegForm& form, Band& band, UINT first, UINT height,
                   unsigned restart_interval) {
    JpegRows rows(bitmap, form.grey);
    if (!rows.ready()) return false;
    // About what a band of a photograph compresses to, so that most never grow.
    band.destination.capacity = std::size_t(bitmap.width) * height / 4 + 4096;
    band.destination.data = static_cast<JOCTET*>(std::malloc(band.destination.capacity));
    if (!band.destination.data) return false;
    band.destination.manager.init_destination = start_memory;
    band.destination.manager.empty_output_buffer = grow_memory;
    band.destination.manager.term_destination = finish_memory;
    if (!compress(bitmap, form, rows, band.destination.manager, first, height, restart_interval)) return false;
    band.size = band.destination.capacity - band.destination.manager.free_in_buffer;
    return true;
}

// Where a band's entropy-coded data starts: just after its SOS segment. libjpeg writes every marker of the
// header as FF, code, 16-bit length. The first band's SOF0 height is set to the page's.
std::size_t scan_start(JOCTET* data, std::size_t size, UINT page_height) {
    std::size_t at = 2;  // SOI
    while (at + 4 <= size && data[at] == 0xFF) {
        const JOCTET code = data[at + 1];
        const std::size_t length = std::size_t(data[at + 2]) << 8 | data[at + 3];
        if (code == 0xC0 && at + 7 <= size) {
            data[at + 5] = static_cast<JOCTET>(page_height >> 8);
            data[at + 6] = static_cast<JOCTET>(page_height & 0xFF);
        }
        at += 2 + length;
        if (code == 0xDA) return at;
    }
    return 0;
}

// The page in bands of band_rows MCU rows: the first band's header (DRI and all), each band's entropy-coded
// data with RST0..RST7 in turn between them, and EOI.
Outcome encode_in_bands(const Picture& bitmap, const JpegForm& form, int fd, UINT band_rows,
                        unsigned restart_interval) {
    const UINT band_height = band_rows * mcu_side(form);
    const std::size_t count = (bitmap.height + band_height - 1) / band_height;
    std::unique_ptr<Band[]> bands(new (std::nothrow) Band[count]);
    if (!bands) return Outcome::out_of_memory;
    const bool compressed = run_tasks(count, [&](std::size_t k) {
        const UINT first = static_cast<UINT>(k) * band_height;
        const UINT height = bitmap.height - first < band_height ? bitmap.height - first : band_height;
        return compress_band(bitmap, form, bands[k], first, height, restart_interval);
    });
    if (!compressed) return Outcome::out_of_memory;
    FdWriter out(fd);
    if (!out.ready()) return Outcome::out_of_memory;
    for (std::size_t k = 0; k < count; ++k) {
        Band& band = bands[k];
        const std::size_t start = scan_start(band.destination.data, band.size, bitmap.height);
        if (start == 0 || band.size < start + 2) return Outcome::win32_error;
        if (k > 0) {
            const JOCTET restart[2] = {0xFF, static_cast<JOCTET>(0xD0 + (k - 1) % 8)};
            out.write(restart, 2);
            out.write(band.destination.data + start, band.size - start - 2);
        } else {
            out.write(band.destination.data, band.size - 2);
        }
    }
    const JOCTET end[2] = {0xFF, 0xD9};
    out.write(end, 2);
    return out.flush() ? Outcome::ok : Outcome::win32_error;
}

// MCU rows a band holds, or 0 for a page compressed in one piece.
UINT band_mcu_rows(const Picture& bitmap, const JpegForm& form) {
    if (std::size_t(bitmap.width) * bitmap.height < banded_page_pixels) return 0;
    const UINT mcu = mcu_side(form);
    const std::size_t row_mcus = (bitmap.width + mcu - 1) / mcu;
    const std::size_t row_pixels = std::size_t(bitmap.width) * mcu;
    std::size_t rows = (band_pixels + row_pixels - 1) / row_pixels;
    if (rows * row_mcus > most_restart_mcus) rows = most_restart_mcus / row_mcus;
    if (rows == 0 || rows * mcu >= bitmap.height) return 0;
    return static_cast<UINT>(rows);
}

}  // namespace

Outcome encode_jpeg(const Picture& bitmap, int fd, const EncodeSettings& settings) {
    if (bitmap.width > JPEG_MAX_DIMENSION || bitmap.height > JPEG_MAX_DIMENSION) return Outcome::value_overflow;
    const JpegForm form{settings.quality >= 0 ? settings.quality : default_quality,
                        bitmap.format == format_8bpp_indexed && indexed_tone(bitmap) == IndexedTone::grey};
    if (const UINT band_rows = band_mcu_rows(bitmap, form)) {
        const unsigned row_mcus = (bitmap.width + mcu_side(form) - 1) / mcu_side(form);
        return encode_in_bands(bitmap, form, fd, band_rows, band_rows * row_mcus);
    }
    JpegRows rows(bitmap, form.grey);
    std::unique_ptr<JOCTET[]> buffer(new (std::nothrow) JOCTET[output_chunk]);
    if (!rows.ready() || !buffer) return Outcome::out_of_memory;
    FileDestination destination{};
    destination.manager.init_destination = start_destination;
    destination.manager.empty_output_buffer = empty_destination;
    destination.manager.term_destination = finish_destination;
    destination.fd = fd;
    destination.buffer = buffer.get();
    return compress(bitmap, form, rows, destination.manager, 0, bitmap.height, 0) ? Outcome::ok : Outcome::win32_error;
}

}  // namespace vcplatform
