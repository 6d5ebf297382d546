#include "memory_stream.h"

#include <cstring>

namespace Vellumcrafting {

int MemoryStream::open_copy(const void* bytes, SIZE_T length) {
    if (!bytes && length) return status_null_pointer;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, length);
    if (!block) return status_out_of_memory;
    if (length) {
        void* copy = GlobalLock(block);
        if (!copy) {
            GlobalFree(block);
            return status_out_of_memory;
        }
        std::memcpy(copy, bytes, length);
        GlobalUnlock(block);
    }
    // From here the stream frees the block, with its last release.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream_))) {
        stream_ = nullptr;
        GlobalFree(block);
        return status_out_of_memory;
    }
    return status_ok;
}

int MemoryStream::open_empty() {
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream_))) {
        stream_ = nullptr;
        return status_out_of_memory;
    }
    return status_ok;
}

int MemoryStream::copy_to(CMemoryFile& file) const {
    STATSTG facts{};
    HGLOBAL block = nullptr;
    if (!stream_ || FAILED(stream_->Stat(&facts, STATFLAG_NONAME)) || FAILED(GetHGlobalFromStream(stream_, &block)))
        return status_save_failed;
    // The block may be larger than what was written: the stream's size counts.
    const ULONGLONG size = facts.cbSize.QuadPart;
    if (size > GlobalSize(block) || size > static_cast<ULONGLONG>(static_cast<SIZE_T>(-1))) return status_save_failed;
    const void* bytes = GlobalLock(block);
    if (!bytes && size) return status_save_failed;
    const int status = file.assign(bytes, static_cast<SIZE_T>(size));
    if (bytes) GlobalUnlock(block);
    return status;
}

}  // namespace Vellumcrafting
