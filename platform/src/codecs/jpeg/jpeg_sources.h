// Where the JPEG decoder's compressed bytes come from: one abstraction that libjpeg's source manager reads,
// with a small implementation for each kind of source. The whole file streams from its own buffer; a band
// of rows reads the same file at a position of its own, through a buffer of its own, so that bands read at
// once and none reads beyond where it stops; a band over restart intervals reads a stream of its own made of
// the file's pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "../common/image_file.h"
#include "jpeg_restarts.h"

namespace vcplatform::codecs {

class JpegBytes {
public:
    // The next bytes, which stay valid until the next call; none at the end of the data, and then `ended`
    // says what running out means: generic_error for data that stops early, win32_error for a read that failed.
    virtual std::size_t next(const BYTE*& data, Outcome& ended) = 0;
    // Passes over `count` bytes beyond the last ones `next` gave.
    virtual void skip(std::uint64_t count) = 0;

protected:
    ~JpegBytes() = default;
};

// The whole file from where it stands, through the file's own buffer.
class FileBytes final : public JpegBytes {
public:
    explicit FileBytes(ImageFile& file) : file_(file) {}
    std::size_t next(const BYTE*& data, Outcome& ended) override;
    void skip(std::uint64_t count) override;

private:
    ImageFile& file_;
};

// The file from its start, read at a position of this source's own into `buffer`.
class FileBytesAt final : public JpegBytes {
public:
    FileBytesAt(const ImageFile& file, BYTE* buffer, std::size_t buffer_size)
        : file_(file), buffer_(buffer), buffer_size_(buffer_size) {}
    std::size_t next(const BYTE*& data, Outcome& ended) override;
    void skip(std::uint64_t count) override { position_ += count; }

private:
    const ImageFile& file_;
    BYTE* buffer_;
    std::size_t buffer_size_;
    std::uint64_t position_ = 0;
};

// A band's own stream over a file with restart markers: the file's header with the band's height, the
// file's data from the start of one interval to the end of another, its markers numbered again from RST0 as
// a stream starting there has them, and EOI.
struct RestartStream {
    const RestartLayout* layout;
    const BYTE* header;  // the band's copy of the layout's header
    std::uint64_t data_begin, data_end;
    std::size_t first_interval;
};

class RestartBandBytes final : public JpegBytes {
public:
    RestartBandBytes(const ImageFile& file, const RestartStream& stream, BYTE* buffer, std::size_t buffer_size)
        : file_(file), stream_(stream), buffer_(buffer), buffer_size_(buffer_size) {}
    std::size_t next(const BYTE*& data, Outcome& ended) override;
    void skip(std::uint64_t count) override { position_ += count; }

private:
    const ImageFile& file_;
    const RestartStream& stream_;
    BYTE* buffer_;
    std::size_t buffer_size_;
    std::uint64_t position_ = 0;  // in the band's stream
};

}  // namespace vcplatform::codecs
