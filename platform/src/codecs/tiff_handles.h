// libtiff handles over an image file, with libtiff's messages silenced and its allocations capped: the
// decoder's own, reading through the file's buffer, and those of worker threads, each reading the same
// file at a position of its own.
#pragma once

#include <tiffio.h>

#include <cstdint>

#include "image_file.h"

namespace vcplatform::codecs {

// A libtiff handle, closed with its holder.
class TiffHandle {
public:
    explicit TiffHandle(TIFF* tiff = nullptr) : tiff_(tiff) {}
    ~TiffHandle() {
        if (tiff_) TIFFClose(tiff_);
    }
    TiffHandle(TiffHandle&& other) noexcept : tiff_(other.tiff_) { other.tiff_ = nullptr; }
    TiffHandle(const TiffHandle&) = delete;
    TiffHandle& operator=(const TiffHandle&) = delete;
    TIFF* get() const { return tiff_; }

private:
    TIFF* tiff_;
};

// A worker's own position in a file that several threads read at once.
struct SharedFileReader {
    const ImageFile& file;
    std::uint64_t position = 0;
    bool io_failed = false;
};

// Opens the file, read through its buffer from wherever it stands. Holds null when libtiff refuses it.
TiffHandle open_tiff(ImageFile& file);

// Opens the reader's file for one worker thread; the reader must outlive the handle.
TiffHandle open_tiff_shared(SharedFileReader& reader);

}  // namespace vcplatform::codecs
