// The host's encoded file in memory: allocated and freed here, inside the library, so that the bytes never
// cross from one runtime's heap to another's.
#include <cstring>
#include <new>

#include "Vellumcraft.h"

namespace Vellumcrafting {

CMemoryFile::CMemoryFile() : bytes_(nullptr), size_(0) {}

CMemoryFile::~CMemoryFile() { delete[] bytes_; }

CMemoryFile::CMemoryFile(CMemoryFile&& other) noexcept : bytes_(other.bytes_), size_(other.size_) {
    other.bytes_ = nullptr;
    other.size_ = 0;
}

CMemoryFile& CMemoryFile::operator=(CMemoryFile&& other) noexcept {
    if (this != &other) {
        delete[] bytes_;
        bytes_ = other.bytes_;
        size_ = other.size_;
        other.bytes_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

void CMemoryFile::clear() {
    delete[] bytes_;
    bytes_ = nullptr;
    size_ = 0;
}

int CMemoryFile::assign(const void* bytes, SIZE_T size) {
    BYTE* copy = nullptr;
    if (size) {
        copy = new (std::nothrow) BYTE[size];
        if (!copy) return status_out_of_memory;
        std::memcpy(copy, bytes, size);
    }
    delete[] bytes_;
    bytes_ = copy;
    size_ = size;
    return status_ok;
}

}  // namespace Vellumcrafting
