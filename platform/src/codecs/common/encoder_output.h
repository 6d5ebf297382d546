// Buffered writing to a file descriptor for the encoders, and the rows of a bitmap in the channel order
// an encoder takes, converted only when the bitmap's own layout differs.
#pragma once

#include <cstddef>
#include <memory>

#include "../../raster/picture.h"

namespace vcplatform {

// Writes everything given, in order, through one large buffer. After the first failed write every
// later call fails too, so an encoder may check once at the end.
class FdWriter {
public:
    explicit FdWriter(int fd);
    FdWriter(const FdWriter&) = delete;
    FdWriter& operator=(const FdWriter&) = delete;

    bool ready() const { return buffer_ != nullptr; }
    bool failed() const { return failed_; }
    bool write(const void* data, std::size_t size);
    bool flush();

private:
    bool write_through(const BYTE* data, std::size_t size);

    int fd_;
    std::unique_ptr<BYTE[]> buffer_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

// Writes all of size bytes at the file's current position, retrying short writes and interruptions.
bool write_fully(int fd, const void* data, std::size_t size);

enum class RowLayout {
    bgr,   // 3 bytes a pixel: blue, green, red
    rgb,   // 3 bytes a pixel: red, green, blue
    rgba,  // 4 bytes a pixel: red, green, blue, straight alpha
};

// Row y (0 is the top) of a bitmap in one layout. A 24-bit bitmap read as bgr is handed out in place;
// everything else goes through one row of working memory.
class EncoderRows {
public:
    EncoderRows(const Picture& bitmap, RowLayout layout);
    EncoderRows(const EncoderRows&) = delete;
    EncoderRows& operator=(const EncoderRows&) = delete;

    // False when the working memory could not be had.
    bool ready() const { return ready_; }
    // True when row() answers the bitmap's own memory, which then stays valid as long as the bitmap.
    bool in_place() const { return in_place_; }
    std::size_t row_bytes() const { return row_bytes_; }
    // Valid until the next call.
    const BYTE* row(UINT y);

private:
    const Picture& bitmap_;
    RowLayout layout_;
    std::size_t row_bytes_;
    bool in_place_;
    bool swap_only_;  // 24-bit rows wanted with red and blue exchanged
    bool ready_ = true;
    std::unique_ptr<ARGB[]> argb_;
    std::unique_ptr<BYTE[]> packed_;
};

// Whether a bitmap's pixels carry an alpha channel worth keeping.
inline bool has_alpha(const Picture& bitmap) { return is_alpha_format(bitmap.format) != 0; }

// How an indexed bitmap's colour table reads: grey levels from black up to white in index order, the same
// from white down to black, or colours of their own. Only a full 1-bit or 8-bit table is read as grey.
enum class IndexedTone { grey, inverted_grey, colours };
IndexedTone indexed_tone(const Picture& bitmap);

// Dots per inch rounded to the nearest whole pixels per metre, as BMP and PNG record it.
unsigned long pixels_per_metre(float dpi);

}  // namespace vcplatform
