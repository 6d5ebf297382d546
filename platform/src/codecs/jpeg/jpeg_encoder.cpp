// JPEG through libjpeg-turbo: quality 75, 4:2:0, baseline, with a JFIF density in dots per inch.
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE
#include <memory>
#include <new>

#include "../encoder_output.h"
#include "../encoders.h"

// The Windows types above already define INT32, as Windows' basetsd.h does.
#define _BASETSD_H_
#include <jerror.h>
#include <jpeglib.h>

namespace vcplatform {
namespace {

constexpr int default_quality = 75;
constexpr std::size_t output_chunk = std::size_t(256) << 10;
constexpr JDIMENSION rows_per_call = 16;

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

JDIMENSION density(Gdiplus::REAL dpi) {
    double rounded = static_cast<double>(dpi) + 0.5;
    if (!(rounded >= 1.0)) return 1;
    return rounded > 65535.0 ? 65535 : static_cast<JDIMENSION>(rounded);
}

// Holds only trivially destructible state between setjmp and any longjmp out of libjpeg.
bool compress(const Picture& bitmap, EncoderRows& rows, FileDestination& destination) {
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
    codec.dest = &destination.manager;
    codec.image_width = bitmap.width;
    codec.image_height = bitmap.height;
    codec.input_components = 3;
    codec.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, default_quality, TRUE);
    codec.write_JFIF_header = TRUE;
    codec.density_unit = 1;  // dots per inch
    codec.X_density = static_cast<UINT16>(density(bitmap.dpi_x));
    codec.Y_density = static_cast<UINT16>(density(bitmap.dpi_y));
    jpeg_start_compress(&codec, TRUE);
    JSAMPROW batch[rows_per_call];
    while (codec.next_scanline < codec.image_height) {
        JDIMENSION count = 0;
        // Rows handed out in place stay valid, so several go at once; converted rows go one by one.
        const JDIMENSION wanted = rows.in_place() ? rows_per_call : 1;
        while (count < wanted && codec.next_scanline + count < codec.image_height) {
            batch[count] = const_cast<JSAMPROW>(rows.row(codec.next_scanline + count));
            ++count;
        }
        jpeg_write_scanlines(&codec, batch, count);
    }
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    return true;
}

}  // namespace

Gdiplus::Status encode_jpeg(const Picture& bitmap, int fd) {
    if (bitmap.width > JPEG_MAX_DIMENSION || bitmap.height > JPEG_MAX_DIMENSION) return Gdiplus::ValueOverflow;
    EncoderRows rows(bitmap, RowLayout::bgr);
    std::unique_ptr<JOCTET[]> buffer(new (std::nothrow) JOCTET[output_chunk]);
    if (!rows.ready() || !buffer) return Gdiplus::OutOfMemory;
    FileDestination destination{};
    destination.manager.init_destination = start_destination;
    destination.manager.empty_output_buffer = empty_destination;
    destination.manager.term_destination = finish_destination;
    destination.fd = fd;
    destination.buffer = buffer.get();
    return compress(bitmap, rows, destination) ? Gdiplus::Ok : Gdiplus::Win32Error;
}

}  // namespace vcplatform
