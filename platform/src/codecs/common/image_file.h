// An image file open for decoding: one descriptor, read through one buffer, closed with the object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "../../raster/raster_types.h"

namespace vcplatform::codecs {

// What tells one file, as it was when read, from any other: its device and inode, length and last write.
// (Its change time moves when a name of it is removed or replaced, which leaves its content as it was.)
struct FileIdentity {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t written_seconds = 0, written_nanoseconds = 0;
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               written_seconds == other.written_seconds && written_nanoseconds == other.written_nanoseconds;
    }
};

// A file kept open after its decoding, so that it can be decoded again: the open descriptor still reads
// the file as it was when a folder entry for it is removed, renamed or replaced, as GDI+ keeps a bitmap's
// file its own while the bitmap lives.
class KeptFile {
public:
    KeptFile(int descriptor, const FileIdentity& identity) : descriptor_(descriptor), identity_(identity) {}
    ~KeptFile();
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    int descriptor() const { return descriptor_; }
    const FileIdentity& identity() const { return identity_; }

private:
    const int descriptor_;
    const FileIdentity identity_;
};

// The bytes of a file held in memory, as a bitmap made from a stream holds them: read by ImageFile as a file.
struct MemoryFile {
    std::unique_ptr<BYTE[]> bytes;
    std::size_t size = 0;
};

class ImageFile {
public:
    ImageFile() = default;
    ~ImageFile();
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    // Opens a regular file for reading. Answers ok, file_not_found (no such file or folder), access_denied
    // (permissions, or not a regular file), out_of_memory or win32_error (any other failure of the system).
    Outcome open(const char* path);
    // Opens a kept file again, from its start. win32_error when the system can't, or when the file was
    // written to in place since it was kept.
    Outcome open(const KeptFile& kept);
    // Opens bytes in memory as the file, from their start; it then has no identity and can't be kept.
    Outcome open(std::shared_ptr<const MemoryFile> memory);
    // The open file, kept for decoding it again; null when the system can't keep it.
    std::shared_ptr<const KeptFile> keep() const;

    // Whether the file is one on disk, known by its identity; bytes in memory are not.
    bool kept_on_disk() const { return fd_ >= 0; }
    // The file's length when it was opened.
    std::uint64_t size() const { return size_; }
    const FileIdentity& identity() const { return identity_; }
    std::uint64_t position() const { return position_; }

    // Reads up to `count` bytes at the current position and answers how many it read: fewer only at the end
    // of the file or after an I/O error (see io_failed). Large reads go straight into `out`.
    std::size_t read(void* out, std::size_t count);
    bool read_exact(void* out, std::size_t count) { return read(out, count) == count; }

    // The buffered bytes at the current position (filling the buffer if it is empty), consumed at once.
    // Answers 0 at the end of the file or after an I/O error.
    std::size_t next_chunk(const BYTE*& data);

    // Reads `count` bytes at `offset` without moving the position or refilling the buffer, for small reads
    // scattered over a file. Answers whether it got them all.
    bool read_exact_at(std::uint64_t offset, void* out, std::size_t count);

    // Reads up to `count` bytes at `offset` straight from the file, touching nothing of this object, so that
    // several threads may read at once. Answers how many it read; sets `failed` after an I/O error.
    std::size_t read_concurrently(std::uint64_t offset, void* out, std::size_t count, bool& failed) const;

    // Moves the position; reads beyond the end answer nothing.
    void seek(std::uint64_t offset);

    // From now on the file is the `length` bytes at `offset` (as far as the file has them): its size, its
    // positions and every read, concurrent ones too, are those of that part alone. For a container's entry
    // read by another format's decoder. The identity stays the whole file's.
    void narrow(std::uint64_t offset, std::uint64_t length);

    // Whether a read failed for another reason than the end of the file.
    bool io_failed() const { return io_failed_; }

    // The status for data that ended before the decoder had what it needed.
    Outcome short_data_status() const { return io_failed_ ? Outcome::win32_error : Outcome::generic_error; }

private:
    Outcome take(int fd);
    std::size_t read_at(std::uint64_t offset, BYTE* out, std::size_t count);
    bool fill();

    static constexpr std::size_t buffer_size = 64 * 1024;

    bool readable() const { return fd_ >= 0 || memory_ != nullptr; }

    int fd_ = -1;
    std::shared_ptr<const MemoryFile> memory_;
    std::uint64_t size_ = 0;
    std::uint64_t base_ = 0;  // file offset of position 0, once narrowed
    bool narrowed_ = false;   // reads stop at size_
    FileIdentity identity_;
    std::uint64_t position_ = 0;
    std::unique_ptr<BYTE[]> buffer_;
    std::uint64_t buffer_offset_ = 0;  // file offset of buffer_[0]
    std::size_t buffer_length_ = 0;    // valid bytes in buffer_
    bool io_failed_ = false;
};

}  // namespace vcplatform::codecs
