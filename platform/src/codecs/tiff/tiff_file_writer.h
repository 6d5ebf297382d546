// The file libtiff writes a page into: its writes at the end of what is written are gathered into large
// pieces, since libtiff writes a strip at a time (thousands of small writes for a large page), and any
// write elsewhere (libtiff goes back to link the directory) is made in place. The file's blocks are
// reserved ahead of the writes, a few megabytes at a time, so that the file system need not find them
// all when the file is closed or renamed over the one it replaces; what is left over is given back.
#pragma once

#include <tiffio.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "../../raster/raster_types.h"

namespace vcplatform {

class TiffFileWriter {
public:
    // Writes into an open, empty file that stays the caller's.
    explicit TiffFileWriter(int fd);
    TiffFileWriter(const TiffFileWriter&) = delete;
    TiffFileWriter& operator=(const TiffFileWriter&) = delete;

    bool ready() const { return buffer_ != nullptr; }

    // A libtiff handle writing through this writer, which must outlive it; null when libtiff refuses.
    TIFF* open(TIFFOpenOptions* options);

    // Writes out what is gathered; false when this or any earlier write failed.
    bool flush();

    // Writes out what is gathered and gives back the blocks reserved beyond the end; false when any
    // write failed.
    bool finish();

private:
    static tsize_t read_proc(thandle_t handle, tdata_t out, tsize_t size);
    static tsize_t write_proc(thandle_t handle, tdata_t data, tsize_t size);
    static toff_t seek_proc(thandle_t handle, toff_t offset, int whence);
    static toff_t size_proc(thandle_t handle);

    bool write_at(std::uint64_t offset, const BYTE* data, std::size_t size);
    void reserve(std::uint64_t end);

    int fd_;
    std::unique_ptr<BYTE[]> buffer_;
    std::uint64_t buffer_offset_ = 0;  // file offset of buffer_[0]
    std::size_t used_ = 0;
    std::uint64_t position_ = 0;
    std::uint64_t size_ = 0;  // the file's length with what is gathered
    bool failed_ = false;
    std::uint64_t reserved_ = 0;  // blocks reserved from the start of the file
    bool reserving_ = true;       // until the file system refuses
};

}  // namespace vcplatform
