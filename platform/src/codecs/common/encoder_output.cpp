/*
 * Gathers an encoder's writes in memory before they reach a file descriptor, and repacks a
 * bitmap's rows into the byte order the encoder asked for. Both classes allocate in their
 * constructors without throwing, so ready() has to be asked before the first write or row. Nothing
 * is flushed on destruction: the last write must be followed by flush(), or the bytes still
 * buffered are lost. Two helpers turn a bitmap's resolution and colour table into what an image
 * header needs.
 */
#include "encoder_output.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

#include "../../raster/pixel_access.h"

namespace vcplatform {
namespace {

constexpr std::size_t writer_capacity = std::size_t(1) << 20;

// With channel masks set, the bytes are not taken to be in plain blue, green, red order, and the
// rows go through read_row_argb instead.
bool is_plain_24_bit(const Picture& bitmap) {
    return bitmap.layout() == format_24bpp_rgb &&
           (bitmap.channel_masks[0] | bitmap.channel_masks[1] | bitmap.channel_masks[2]) == 0;
}

}  // namespace

bool write_fully(int fd, const void* data, std::size_t size) {
    const BYTE* p = static_cast<const BYTE*>(data);
    while (size > 0) {
        ssize_t written = ::write(fd, p, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Counted as a failure, since retrying a write that makes no progress could loop for ever.
        if (written == 0) return false;
        p += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

FdWriter::FdWriter(int fd) : fd_(fd), buffer_(new (std::nothrow) BYTE[writer_capacity]) {}

bool FdWriter::write_through(const BYTE* data, std::size_t size) {
    if (!write_fully(fd_, data, size)) failed_ = true;
    return !failed_;
}

bool FdWriter::write(const void* data, std::size_t size) {
    if (failed_ || !buffer_) return false;
    const BYTE* p = static_cast<const BYTE*>(data);
    // Keeps used_ within the capacity of 1048576. With 1048000 bytes held, 1000 more don't fit:
    // the held bytes are flushed first, which keeps the order, and the new ones start the buffer
    // again.
    if (used_ + size <= writer_capacity) {
        std::memcpy(buffer_.get() + used_, p, size);
        used_ += size;
        return true;
    }
    if (!flush()) return false;
    // A piece as large as the buffer gains nothing from copying.
    if (size >= writer_capacity) return write_through(p, size);
    std::memcpy(buffer_.get(), p, size);
    used_ = size;
    return true;
}

bool FdWriter::flush() {
    if (failed_ || !buffer_) return false;
    if (used_ == 0) return true;
    std::size_t pending = used_;
    // Cleared before the write, so the buffer counts as empty whatever the outcome; after a
    // failure failed_ stops later calls.
    used_ = 0;
    return write_through(buffer_.get(), pending);
}

EncoderRows::EncoderRows(const Picture& bitmap, RowLayout layout)
    : bitmap_(bitmap),
      layout_(layout),
      row_bytes_(static_cast<std::size_t>(bitmap.width) * (layout == RowLayout::rgba ? 4 : 3)),
      in_place_(layout == RowLayout::bgr && is_plain_24_bit(bitmap)),
      swap_only_(layout == RowLayout::rgb && is_plain_24_bit(bitmap)) {
    // Rows handed out in place need no memory, so ready_ keeps its initial true.
    if (in_place_) return;
    packed_.reset(new (std::nothrow) BYTE[row_bytes_]);
    if (!swap_only_) argb_.reset(new (std::nothrow) ARGB[bitmap.width]);
    ready_ = packed_ && (swap_only_ || argb_);
}

const BYTE* EncoderRows::row(UINT y) {
    const BYTE* source = bitmap_.row(y);
    if (in_place_) return source;
    BYTE* out = packed_.get();
    const UINT w = bitmap_.width;
    if (swap_only_) {
        for (UINT x = 0; x < w; ++x) {
            out[3 * x] = source[3 * x + 2];
            out[3 * x + 1] = source[3 * x + 1];
            out[3 * x + 2] = source[3 * x];
        }
        return out;
    }
    ARGB* line = argb_.get();
    // Each ARGB value holds blue in its lowest byte and alpha in its highest: 0x80ff4020 becomes
    // ff 40 20 80 as rgba and 20 40 ff as bgr.
    read_row_argb(bitmap_, y, line);
    switch (layout_) {
        case RowLayout::bgr:
            for (UINT x = 0; x < w; ++x) {
                out[3 * x] = static_cast<BYTE>(line[x]);
                out[3 * x + 1] = static_cast<BYTE>(line[x] >> 8);
                out[3 * x + 2] = static_cast<BYTE>(line[x] >> 16);
            }
            break;
        case RowLayout::rgb:
            for (UINT x = 0; x < w; ++x) {
                out[3 * x] = static_cast<BYTE>(line[x] >> 16);
                out[3 * x + 1] = static_cast<BYTE>(line[x] >> 8);
                out[3 * x + 2] = static_cast<BYTE>(line[x]);
            }
            break;
        case RowLayout::rgba:
            for (UINT x = 0; x < w; ++x) {
                out[4 * x] = static_cast<BYTE>(line[x] >> 16);
                out[4 * x + 1] = static_cast<BYTE>(line[x] >> 8);
                out[4 * x + 2] = static_cast<BYTE>(line[x]);
                out[4 * x + 3] = static_cast<BYTE>(line[x] >> 24);
            }
            break;
    }
    return out;
}

unsigned long pixels_per_metre(float dpi) {
    // 96 dpi gives 3779.53, plus a half 3780.03, cut to 3780.
    double ppm = static_cast<double>(dpi) / 0.0254 + 0.5;
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(ppm >= 0.0)) return 0;
    if (ppm > 2147483647.0) return 2147483647ul;
    return static_cast<unsigned long>(ppm);
}

IndexedTone indexed_tone(const Picture& bitmap) {
    const UINT bits = bitmap.bits_per_pixel();
    if (!is_indexed_format(bitmap.format) || (bits != 1 && bits != 8)) return IndexedTone::colours;
    const std::size_t entries = std::size_t(1) << bits;
    // The loop below reads this many entries, so a shorter palette must not reach it.
    if (bitmap.palette.size() != entries) return IndexedTone::colours;
    bool rising = true, falling = true;
    for (std::size_t i = 0; i < entries; ++i) {
        // The multiplication copies one level into all three colour channels. With 2 entries the
        // levels are 0 and 255; with 256 the level equals the index. Alpha must be opaque to
        // match.
        const ARGB up = 0xff000000u | static_cast<ARGB>(i * 255 / (entries - 1)) * 0x010101u;
        const ARGB down = 0xff000000u | static_cast<ARGB>(255 - i * 255 / (entries - 1)) * 0x010101u;
        rising = rising && bitmap.palette[i] == up;
        falling = falling && bitmap.palette[i] == down;
    }
    return rising ? IndexedTone::grey : falling ? IndexedTone::inverted_grey : IndexedTone::colours;
}

}  // namespace vcplatform
