// libtiff handles over an image file, with libtiff's messages silenced and its allocations capped: the
// decoder's own, reading through the file's buffer, and those of worker threads, each reading the same
// file at a position of its own.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <memory>

#include "../common/image_file.h"

namespace vcplatform::codecs {

// The header's link to the first IFD as a handle reads it: the file's own, or that of the page the handle
// opens on, so that libtiff reads that page as its first without walking the chain to it (libtiff walks the
// whole chain to number a directory reached by its offset).
struct FirstIfdLink {
    std::uint64_t at = 0;  // where the link lies: 4, or 8 in a BigTIFF; 0 for the file's own
    unsigned length = 0;
    BYTE bytes[8] = {};
};

// A worker's own position in a file that several threads read at once.
struct SharedFileReader {
    const ImageFile& file;
    std::uint64_t position = 0;
    bool io_failed = false;
};

// What a handle reads through: the file's buffer, or a worker's own position; with the header's link.
struct TiffSource {
    ImageFile* file = nullptr;
    SharedFileReader* shared = nullptr;
    FirstIfdLink link;
    bool damaged = false;  // the codec reported damaged data while decoding
};

// Whether the codec reported the data it decoded through the handle as damaged.
inline bool reported_damage(TIFF* tiff) { return static_cast<const TiffSource*>(TIFFClientdata(tiff))->damaged; }

// A libtiff handle, closed with its holder, with the source it reads.
class TiffHandle {
public:
    TiffHandle() = default;
    TiffHandle(TIFF* tiff, std::unique_ptr<TiffSource> source) : tiff_(tiff), source_(std::move(source)) {}
    ~TiffHandle() {
        if (tiff_) TIFFClose(tiff_);
    }
    TiffHandle(TiffHandle&& other) noexcept : tiff_(other.tiff_), source_(std::move(other.source_)) {
        other.tiff_ = nullptr;
    }
    TiffHandle(const TiffHandle&) = delete;
    TiffHandle& operator=(const TiffHandle&) = delete;
    TIFF* get() const { return tiff_; }

private:
    TIFF* tiff_ = nullptr;
    std::unique_ptr<TiffSource> source_;
};

// Opens the file, read through its buffer from wherever it stands, on the page whose IFD is at `first_ifd`
// (0: the file's first). Holds null when libtiff refuses it.
TiffHandle open_tiff(ImageFile& file, std::uint64_t first_ifd = 0);

// Opens the reader's file for one worker thread, the same way; the reader must outlive the handle.
TiffHandle open_tiff_shared(SharedFileReader& reader, std::uint64_t first_ifd = 0);

}  // namespace vcplatform::codecs
