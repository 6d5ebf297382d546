/*
 * Opens read-only libtiff handles over an ImageFile through two sets of callbacks. One set moves
 * the file's own position; the other keeps a position and a failure flag in a SharedFileReader, so
 * several handles can read one file without moving each other. Both refuse writes and mapping and
 * use the same silenced, capped options, which live only until the open returns.
 */
#include "tiff_handles.h"

#include <cstdarg>

namespace vcplatform::codecs {
namespace {

// No single allocation by libtiff on behalf of one file may exceed this.
constexpr tmsize_t libtiff_allocation_cap = tmsize_t(1) << 31;

int silence(TIFF*, void*, const char*, const char*, va_list) { return 1; }

tsize_t write_proc(thandle_t, tdata_t, tsize_t) { return -1; }
// The file belongs to the caller, so TIFFClose must not end it.
int close_proc(thandle_t) { return 0; }
int map_proc(thandle_t, tdata_t*, toff_t*) { return 0; }
void unmap_proc(thandle_t, tdata_t, toff_t) {}

// The callers add offset to this as an unsigned number, so a backward seek works by wrapping: from
// 100, an offset of -20 arrives as 2^64 - 20 and the sum is 80.
std::uint64_t seek_base(int whence, std::uint64_t position, std::uint64_t size) {
    return whence == SEEK_CUR ? position : whence == SEEK_END ? size : 0;
}

tsize_t buffered_read(thandle_t handle, tdata_t out, tsize_t size) {
    if (size <= 0) return 0;
    return static_cast<tsize_t>(static_cast<ImageFile*>(handle)->read(out, static_cast<std::size_t>(size)));
}
toff_t buffered_seek(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<ImageFile*>(handle);
    file->seek(seek_base(whence, file->position(), file->size()) + offset);
    return file->position();
}
toff_t buffered_size(thandle_t handle) { return static_cast<ImageFile*>(handle)->size(); }

tsize_t shared_read(thandle_t handle, tdata_t out, tsize_t size) {
    auto* reader = static_cast<SharedFileReader*>(handle);
    // A seek may leave the position past the end, and a read from there gives 0 bytes without
    // touching the file.
    if (size <= 0 || reader->position >= reader->file.size()) return 0;
    const std::size_t got =
        reader->file.read_concurrently(reader->position, out, static_cast<std::size_t>(size), reader->io_failed);
    reader->position += got;
    return static_cast<tsize_t>(got);
}
toff_t shared_seek(thandle_t handle, toff_t offset, int whence) {
    auto* reader = static_cast<SharedFileReader*>(handle);
    reader->position = seek_base(whence, reader->position, reader->file.size()) + offset;
    return reader->position;
}
toff_t shared_size(thandle_t handle) { return static_cast<SharedFileReader*>(handle)->file.size(); }

class Options {
public:
    Options() : options_(TIFFOpenOptionsAlloc()) {
        if (!options_) return;
        TIFFOpenOptionsSetErrorHandlerExtR(options_, silence, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options_, silence, nullptr);
        TIFFOpenOptionsSetMaxSingleMemAlloc(options_, libtiff_allocation_cap);
    }
    ~Options() {
        if (options_) TIFFOpenOptionsFree(options_);
    }
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
    TIFFOpenOptions* get() const { return options_; }

private:
    TIFFOpenOptions* options_;
};

}  // namespace

// libtiff copies the options into the handle it opens, so they can be freed on return; file is
// kept as a plain pointer and must outlive the handle.
TiffHandle open_tiff(ImageFile& file) {
    const Options options;
    if (!options.get()) return TiffHandle();
    return TiffHandle(TIFFClientOpenExt("image", "rm", &file, buffered_read, write_proc, buffered_seek, close_proc,
                                        buffered_size, map_proc, unmap_proc, options.get()));
}

TiffHandle open_tiff_shared(SharedFileReader& reader) {
    const Options options;
    if (!options.get()) return TiffHandle();
    return TiffHandle(TIFFClientOpenExt("image", "rm", &reader, shared_read, write_proc, shared_seek, close_proc,
                                        shared_size, map_proc, unmap_proc, options.get()));
}

}  // namespace vcplatform::codecs
