// A GDI+ stream over memory, released with its holder: a copy of the host's bytes for a load, or an empty
// stream that a save grows. The stream owns its global block and frees it on its last release.
#pragma once

#include "Vellumcraft.h"

namespace Vellumcrafting {

class MemoryStream {
public:
    MemoryStream() = default;
    ~MemoryStream() {
        if (stream_) stream_->Release();
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // A stream that reads a copy of length bytes (none when length is 0). status_out_of_memory when the
    // copy or the stream can't be had; status_null_pointer for null bytes with a length.
    int open_copy(const void* bytes, SIZE_T length);
    // An empty stream to write into. status_out_of_memory when it can't be had.
    int open_empty();
    // Copies everything written into the file, replacing what it held. status_out_of_memory when the file's
    // memory can't be had (it then keeps what it held); status_save_failed when the stream can't be read back.
    int copy_to(CMemoryFile& file) const;

    IStream* get() const { return stream_; }

private:
    IStream* stream_ = nullptr;
};

}  // namespace Vellumcrafting
