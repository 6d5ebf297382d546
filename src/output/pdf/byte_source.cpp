/*
 * Serves bounded reads by offset from a file or a memory block. SourceFile measures the file once
 * in open(), and read_at() checks each request against that size, then answers from the window,
 * refills it, or reads a large request directly. MemoryBytes needs only the bounds check and a
 * copy.
 */
#include "byte_source.h"

#include <cstring>

namespace Vellumcrafting::pdf {
namespace {

constexpr std::size_t window_size = 16 * 1024;

}  // namespace

SourceFile::~SourceFile() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

bool SourceFile::open(const WCHAR* path) {
    // Sharing only reads keeps others from opening the file for writing meanwhile, so the measured
    // size stays true.
    file_ = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER measured;
    if (!GetFileSizeEx(file_, &measured) || measured.QuadPart < 0) return false;
    size_ = static_cast<ULONGLONG>(measured.QuadPart);
    return true;
}

bool SourceFile::read_at(ULONGLONG offset, void* into, DWORD bytes) {
    if (file_ == INVALID_HANDLE_VALUE || !holds(offset, bytes)) return false;
    // The offset is compared first so that the unsigned subtraction can't wrap. With a full window
    // at 1000, 20 bytes at 17370 need 16390 of its 16384 bytes, so the window is refilled from
    // 17370.
    if (offset >= window_offset_ && offset - window_offset_ + bytes <= window_.size()) {
        if (bytes) std::memcpy(into, window_.data() + (offset - window_offset_), bytes);
        return true;
    }
    if (bytes > window_size / 4) return read_through(offset, into, bytes);
    const ULONGLONG rest = size_ - offset;
    window_.resize(static_cast<std::size_t>(rest < window_size ? rest : window_size));
    window_offset_ = offset;
    // A failed fill empties the window, or later reads would be served bytes that never arrived.
    if (!read_through(offset, window_.data(), static_cast<DWORD>(window_.size()))) {
        window_.clear();
        return false;
    }
    if (bytes) std::memcpy(into, window_.data(), bytes);
    return true;
}

bool SourceFile::read_through(ULONGLONG offset, void* into, DWORD bytes) {
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file_, position, nullptr, FILE_BEGIN)) return false;
    DWORD read = 0;
    // ReadFile can succeed with fewer bytes than asked for, so the count is checked as well.
    return ReadFile(file_, into, bytes, &read, nullptr) && read == bytes;
}

bool MemoryBytes::read_at(ULONGLONG offset, void* into, DWORD bytes) {
    if (!holds(offset, bytes)) return false;
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (bytes) std::memcpy(into, data_ + offset, bytes);
    return true;
}

}  // namespace Vellumcrafting::pdf
