/*
 * Backs libtiff's client callbacks with a file descriptor, gathering consecutive small writes in
 * one buffer and sending them out by explicit offset, so the descriptor's own position plays no
 * part. A seek only moves position_; the next write notices the jump and flushes what was
 * gathered, as do a read and finish(). A failed write sets failed_, which stops later writes and
 * makes finish() answer false. Call finish() after TIFFClose, which can still write.
 */
#include "tiff_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace vcplatform {
namespace {

constexpr std::size_t buffer_capacity = std::size_t(1) << 20;
constexpr std::uint64_t reservation_step = std::uint64_t(8) << 20;

int close_proc(thandle_t) { return 0; }
// Answering 0 declines mapping, so libtiff reads through read_proc.
int map_proc(thandle_t, tdata_t*, toff_t*) { return 0; }
void unmap_proc(thandle_t, tdata_t, toff_t) {}

}  // namespace

TiffFileWriter::TiffFileWriter(int fd) : fd_(fd), buffer_(new (std::nothrow) BYTE[buffer_capacity]) {}

TIFF* TiffFileWriter::open(TIFFOpenOptions* options) {
    return TIFFClientOpenExt("page.tif", "w", this, read_proc, write_proc, seek_proc, close_proc, size_proc, map_proc,
                             unmap_proc, options);
}

void TiffFileWriter::reserve(std::uint64_t end) {
    if (!reserving_ || end <= reserved_) return;
    // With 8 MiB reserved, an end at 9 MiB reserves up to 16 MiB, and an end at 20 MiB up to 20
    // MiB.
    const std::uint64_t upto = std::max(end, reserved_ + reservation_step);
    // Reserving is only a help: a file system that can't leaves the writes to find their blocks.
    if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(reserved_), static_cast<off_t>(upto - reserved_)) == 0)
        reserved_ = upto;
    else
        reserving_ = false;
}

bool TiffFileWriter::write_at(std::uint64_t offset, const BYTE* data, std::size_t size) {
    reserve(offset + size);
    while (size > 0 && !failed_) {
        const ssize_t written = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) continue;
        // Zero bytes written counts as failure too, or the loop could spin without progress.
        if (written <= 0) {
            failed_ = true;
            break;
        }
        data += written, offset += static_cast<std::uint64_t>(written), size -= static_cast<std::size_t>(written);
    }
    return !failed_;
}

bool TiffFileWriter::flush() {
    if (used_ > 0 && !failed_) write_at(buffer_offset_, buffer_.get(), used_);
    buffer_offset_ += used_;
    used_ = 0;
    return !failed_;
}

bool TiffFileWriter::finish() {
    if (!flush()) return false;
    // Cutting the file to its own length gives back the blocks reserved beyond it.
    if (reserved_ > size_ && ::ftruncate(fd_, static_cast<off_t>(size_)) != 0) failed_ = true;
    return !failed_;
}

tsize_t TiffFileWriter::write_proc(thandle_t handle, tdata_t data, tsize_t size) {
    auto* file = static_cast<TiffFileWriter*>(handle);
    if (size < 0 || file->failed_) return -1;
    const auto* bytes = static_cast<const BYTE*>(data);
    const auto count = static_cast<std::size_t>(size);
    // Only writes that carry on from the gathered ones join them.
    if (file->position_ != file->buffer_offset_ + file->used_ || file->used_ + count > buffer_capacity) {
        if (!file->flush()) return -1;
        // After a seek the flushed end isn't where this write goes, so the empty buffer is
        // anchored anew.
        file->buffer_offset_ = file->position_;
    }
    // The buffer is empty here: with anything gathered, a count this large would have overflowed
    // it and been flushed above.
    if (count >= buffer_capacity) {
        if (!file->write_at(file->position_, bytes, count)) return -1;
        file->buffer_offset_ = file->position_ + count;
    } else {
        std::memcpy(file->buffer_.get() + file->used_, bytes, count);
        file->used_ += count;
    }
    file->position_ += count;
    // Rewriting earlier bytes, as when libtiff patches a directory link, leaves the size alone.
    file->size_ = std::max(file->size_, file->position_);
    return size;
}

tsize_t TiffFileWriter::read_proc(thandle_t handle, tdata_t out, tsize_t size) {
    auto* file = static_cast<TiffFileWriter*>(handle);
    // Gathered bytes aren't in the file yet, and pread would miss them.
    if (size <= 0 || !file->flush()) return 0;
    ssize_t got;
    do {
        got = ::pread(file->fd_, out, static_cast<std::size_t>(size), static_cast<off_t>(file->position_));
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return 0;
    file->position_ += static_cast<std::uint64_t>(got);
    return static_cast<tsize_t>(got);
}

toff_t TiffFileWriter::seek_proc(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<TiffFileWriter*>(handle);
    // The end is size_, which counts gathered bytes that the file itself may not hold yet.
    const std::uint64_t base = whence == SEEK_CUR ? file->position_ : whence == SEEK_END ? file->size_ : 0;
    file->position_ = base + offset;
    return file->position_;
}

toff_t TiffFileWriter::size_proc(thandle_t handle) { return static_cast<TiffFileWriter*>(handle)->size_; }

}  // namespace vcplatform
