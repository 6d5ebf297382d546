// Bytes read by offset, from a file or from memory, with every read bounded by the source's size: a header
// that points past the end is answered with false, never with bytes from elsewhere.
#pragma once

#include <vector>

#include "Vellumcraft.h"

namespace Vellumcrafting::pdf {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual ULONGLONG size() const = 0;
    // Reads exactly bytes bytes at offset; false (and nothing promised in `into`) when they are not all there.
    virtual bool read_at(ULONGLONG offset, void* into, DWORD bytes) = 0;

    bool holds(ULONGLONG offset, ULONGLONG bytes) const { return offset <= size() && bytes <= size() - offset; }
};

// A file opened for reading, closed with the object. Small reads are served from a window of the file read
// at once, as headers are read a few bytes at a time from places near each other.
class SourceFile final : public ByteSource {
public:
    SourceFile() = default;
    ~SourceFile() override;
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // False when the file can't be opened or measured.
    bool open(const WCHAR* path);
    ULONGLONG size() const override { return size_; }
    bool read_at(ULONGLONG offset, void* into, DWORD bytes) override;

private:
    bool read_through(ULONGLONG offset, void* into, DWORD bytes);

    HANDLE file_ = INVALID_HANDLE_VALUE;
    ULONGLONG size_ = 0;
    std::vector<BYTE> window_;
    ULONGLONG window_offset_ = 0;
};

// Bytes the object owns: a vector's, or an encoder's file in memory.
class MemoryBytes final : public ByteSource {
public:
    explicit MemoryBytes(std::vector<BYTE> bytes)
        : bytes_(std::move(bytes)), data_(bytes_.data()), size_(bytes_.size()) {}
    explicit MemoryBytes(CMemoryFile&& file) : file_(std::move(file)), data_(file_.data()), size_(file_.size()) {}
    MemoryBytes(const MemoryBytes&) = delete;
    MemoryBytes& operator=(const MemoryBytes&) = delete;
    ULONGLONG size() const override { return size_; }
    bool read_at(ULONGLONG offset, void* into, DWORD bytes) override;

private:
    std::vector<BYTE> bytes_;
    CMemoryFile file_;
    const BYTE* data_;
    std::size_t size_;
};

// Big-endian and little-endian numbers from a header read into memory.
inline DWORD big_endian_32(const BYTE* b) {
    return (DWORD{b[0]} << 24) | (DWORD{b[1]} << 16) | (DWORD{b[2]} << 8) | DWORD{b[3]};
}
inline WORD big_endian_16(const BYTE* b) { return static_cast<WORD>((b[0] << 8) | b[1]); }

}  // namespace Vellumcrafting::pdf
