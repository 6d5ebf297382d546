/*
 * Serves a decoder's reads from a file on disk or from bytes in memory, through one buffer that
 * mirrors a stretch of the source. Sequential reads go through the buffer and move position_,
 * while reads at an offset leave both alone; what the buffer lacks comes from read_concurrently in
 * the end. Disk reads use pread, so the descriptor's own offset plays no part, which matters
 * because duplicated descriptors share it. A file has to be opened before it is narrowed or read,
 * and each object closes the descriptor it holds.
 */
#include "image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "../../kernel/system_error.h"

namespace vcplatform::codecs {
namespace {

// Also leaves the error in GetLastError(), as Windows' own file calls do.
Outcome status_of_errno(int error) {
    set_last_error_from_errno(error);
    switch (error) {
        // A path that runs through something other than a folder, is too long or loops through
        // links names no file that can be found.
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return Outcome::file_not_found;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
            return Outcome::access_denied;
        case ENOMEM:
            return Outcome::out_of_memory;
        default:
            return Outcome::win32_error;
    }
}

}  // namespace

KeptFile::~KeptFile() { ::close(descriptor_); }

ImageFile::~ImageFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::shared_ptr<const KeptFile> ImageFile::keep() const {
    if (fd_ < 0) return nullptr;
    // The duplicate has its own lifetime: the KeptFile stays usable after this object closes fd_.
    const int copy = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return nullptr;
    try {
        return std::make_shared<const KeptFile>(copy, identity_);
    } catch (const std::bad_alloc&) {
        ::close(copy);
        // No KeptFile took over the duplicate, so it had to be closed here.
        return nullptr;
    }
}

Outcome ImageFile::open(const KeptFile& kept) {
    const int copy = ::fcntl(kept.descriptor(), F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return Outcome::win32_error;
    // take() reads the facts of the file afresh; comparing them with the kept identity shows a
    // change of length or write time. On a mismatch the duplicate stays in fd_ until the
    // destructor closes it.
    const Outcome opened = take(copy);
    if (opened == Outcome::out_of_memory) return opened;
    return opened == Outcome::ok && identity_ == kept.identity() ? Outcome::ok : Outcome::win32_error;
}

Outcome ImageFile::open(const char* path) {
    if (!path || !*path) return Outcome::file_not_found;
    // Allocated before the file is opened, so running out of memory here leaves no descriptor to
    // close.
    buffer_.reset(new (std::nothrow) BYTE[buffer_size]);
    if (!buffer_) return Outcome::out_of_memory;
    // Non-blocking, so that naming a FIFO can't hang the caller; regular files ignore the flag.
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return status_of_errno(errno);
    return take(fd);
}

Outcome ImageFile::open(std::shared_ptr<const MemoryFile> memory) {
    if (!memory) return Outcome::invalid_parameter;
    buffer_.reset(new (std::nothrow) BYTE[buffer_size]);
    if (!buffer_) return Outcome::out_of_memory;
    // Read before the move, which empties the pointer.
    size_ = memory->size;
    memory_ = std::move(memory);
    return Outcome::ok;
}

// Owns the descriptor from the call on: it is closed here when there is no buffer, and otherwise
// stored in fd_ before the checks, so that the destructor closes it even when they fail.
Outcome ImageFile::take(int fd) {
    if (!buffer_) buffer_.reset(new (std::nothrow) BYTE[buffer_size]);
    if (!buffer_) {
        ::close(fd);
        return Outcome::out_of_memory;
    }
    fd_ = fd;
    struct stat facts;
    if (::fstat(fd_, &facts) != 0) return status_of_errno(errno);
    // Folders, devices and pipes are no image files; Windows denies opening a folder as a file, too.
    if (!S_ISREG(facts.st_mode)) return Outcome::access_denied;
    size_ = facts.st_size > 0 ? static_cast<std::uint64_t>(facts.st_size) : 0;
    identity_.device = static_cast<std::uint64_t>(facts.st_dev);
    identity_.inode = static_cast<std::uint64_t>(facts.st_ino);
    identity_.size = size_;
    identity_.written_seconds = static_cast<std::int64_t>(facts.st_mtim.tv_sec);
    identity_.written_nanoseconds = static_cast<std::int64_t>(facts.st_mtim.tv_nsec);
    return Outcome::ok;
}

// The failure lands in io_failed_, which nothing resets: later reads that need the source then
// give up at once.
std::size_t ImageFile::read_at(std::uint64_t offset, BYTE* out, std::size_t count) {
    return read_concurrently(offset, out, count, io_failed_);
}

std::size_t ImageFile::read_concurrently(std::uint64_t offset, void* out_bytes, std::size_t count, bool& failed) const {
    BYTE* out = static_cast<BYTE*>(out_bytes);
    std::size_t done = 0;
    // Clipped before the shift by base_, as size_ is the length of the part. In a part of 100
    // bytes at 1000, asking for 50 bytes at 90 reads 10 bytes at 1090.
    if (narrowed_) {
        if (offset >= size_) return 0;
        count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size_ - offset));
        offset += base_;
    }
    if (memory_) {
        if (offset >= memory_->size) return 0;
        done = static_cast<std::size_t>(std::min<std::uint64_t>(count, memory_->size - offset));
        std::memcpy(out, memory_->bytes.get() + offset, done);
        return done;
    }
    // A failed that is already true on entry stops a disk read before it starts, so each thread
    // should pass a flag of its own, set to false.
    while (done < count && !failed && fd_ >= 0) {
        std::size_t chunk = std::min<std::size_t>(count - done, std::size_t(1) << 30);
        ssize_t got = ::pread(fd_, out + done, chunk, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            failed = true;
            break;
        }
        // The end of the file, which may come before size_ if the file was cut short after
        // opening.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

bool ImageFile::fill() {
    // The buffer is marked empty at the new position first, so a failed fill leaves no old bytes
    // that could pass for current ones.
    buffer_offset_ = position_;
    buffer_length_ = 0;
    if (!readable() || io_failed_) return false;
    buffer_length_ = read_at(position_, buffer_.get(), buffer_size);
    return buffer_length_ > 0;
}

// The buffer is kept, so a move within its stretch costs no new read.
void ImageFile::seek(std::uint64_t offset) { position_ = offset; }

void ImageFile::narrow(std::uint64_t offset, std::uint64_t length) {
    // Offsets count from the current part, so narrowing can be repeated: 1000 bytes narrowed to
    // (900, 500) leave 100 at base 900, and then (20, 30) leaves 30 at base 920. Capping the start
    // keeps the subtraction below from wrapping.
    const std::uint64_t start = std::min(offset, size_);
    size_ = std::min(length, size_ - start);
    base_ += start;
    narrowed_ = true;
    position_ = 0;
    // The buffered bytes were filed under offsets that now mean other places.
    buffer_offset_ = 0;
    buffer_length_ = 0;
}

bool ImageFile::read_exact_at(std::uint64_t offset, void* out, std::size_t count) {
    // Compared by subtraction, since offset plus count could overflow with values taken from a
    // damaged file. A range only partly in the buffer is read whole from the source.
    if (offset >= buffer_offset_ && offset - buffer_offset_ <= buffer_length_ &&
        count <= buffer_length_ - (offset - buffer_offset_)) {
        std::memcpy(out, buffer_.get() + (offset - buffer_offset_), count);
        return true;
    }
    if (!readable() || io_failed_) return false;
    return read_at(offset, static_cast<BYTE*>(out), count) == count;
}

std::size_t ImageFile::next_chunk(const BYTE*& data) {
    bool buffered = position_ >= buffer_offset_ && position_ < buffer_offset_ + buffer_length_;
    if (!buffered && !fill()) return 0;
    std::size_t skip = static_cast<std::size_t>(position_ - buffer_offset_);
    // Points into the buffer itself, so the bytes last only until the next refill.
    data = buffer_.get() + skip;
    std::size_t available = buffer_length_ - skip;
    position_ += available;
    return available;
}

std::size_t ImageFile::read(void* out, std::size_t count) {
    BYTE* target = static_cast<BYTE*>(out);
    std::size_t done = 0;
    while (done < count) {
        bool buffered = position_ >= buffer_offset_ && position_ < buffer_offset_ + buffer_length_;
        if (buffered) {
            std::size_t skip = static_cast<std::size_t>(position_ - buffer_offset_);
            std::size_t take = std::min(count - done, buffer_length_ - skip);
            std::memcpy(target + done, buffer_.get() + skip, take);
            done += take;
            position_ += take;
            continue;
        }
        if (!readable() || io_failed_) break;
        // With 10000 bytes buffered, a read of 100000 copies those and fetches the other 90000
        // directly; a read of 70000 has 60000 left, less than the buffer's 65536, and refills it
        // instead.
        if (count - done >= buffer_size) {
            // Straight into the caller's memory: one copy, by the system.
            std::size_t got = read_at(position_, target + done, count - done);
            done += got;
            position_ += got;
            break;
        }
        if (!fill()) break;
    }
    return done;
}

}  // namespace vcplatform::codecs
