#include "byte_source.h"

#include <cstring>

namespace Vellumcrafting::pdf {

SourceFile::~SourceFile() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

bool SourceFile::open(const WCHAR* path) {
    file_ = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER measured;
    if (!GetFileSizeEx(file_, &measured) || measured.QuadPart < 0) return false;
    size_ = static_cast<ULONGLONG>(measured.QuadPart);
    return true;
}

bool SourceFile::read_at(ULONGLONG offset, void* into, DWORD bytes) {
    if (file_ == INVALID_HANDLE_VALUE || !holds(offset, bytes)) return false;
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file_, position, nullptr, FILE_BEGIN)) return false;
    DWORD read = 0;
    return ReadFile(file_, into, bytes, &read, nullptr) && read == bytes;
}

bool MemoryBytes::read_at(ULONGLONG offset, void* into, DWORD bytes) {
    if (!holds(offset, bytes)) return false;
    if (bytes) std::memcpy(into, bytes_.data() + offset, bytes);
    return true;
}

}  // namespace Vellumcrafting::pdf
