/*
 * Collects bytes in a 1 MiB buffer, spills them into a new file whenever the buffer is full, and
 * on commit moves that file over the target. offset_ counts the bytes in the file and those still
 * buffered, which is what lets rewind() work out where a position lies. open() has to succeed
 * before anything can be written. A failed write sets failed_, which blocks writing, rewinding and
 * committing until the next open(). abandon() is the common clean-up for reopening, destruction
 * and a failed commit.
 */
#include "output_file.h"

#include <atomic>
#include <cstring>

namespace Vellumcrafting::pdf {
namespace {

constexpr std::size_t buffer_size = 1u << 20;
constexpr int creation_attempts = 64;

std::atomic<unsigned long> sequence{0};

}  // namespace

// Keeps the target up to and including its last slash and adds the new name; a target without a
// slash gives a bare name. Target "/a/b.pdf" with 31 and 0 gives "/a/.vellumcraft-1f-0-0.tmp".
std::basic_string<WCHAR> OutputFile::sibling_name(const std::basic_string<WCHAR>& target, unsigned long first,
                                                  unsigned long second) {
    const WCHAR separators[] = {'/', 0};  // only the stand-in names its own files
    const std::size_t slash = target.find_last_of(separators);
    std::basic_string<WCHAR> name = target.substr(0, slash == std::basic_string<WCHAR>::npos ? 0 : slash + 1);
    const auto append = [&name](const char* text) {
        for (const char* c = text; *c; ++c) name += static_cast<WCHAR>(*c);
    };
    // Digits come out lowest first and are then appended in reverse: 0x1f is stored as 'f', '1'
    // and read back as "1f". The do loop makes zero come out as "0" and not as nothing.
    const auto append_hex = [&name](unsigned long number) {
        char digits[2 * sizeof number + 1];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[number & 0xF];
            number >>= 4;
        } while (number);
        while (count) name += static_cast<WCHAR>(digits[--count]);
    };
    append(".vellumcraft-");
    append_hex(first);
    append("-");
    append_hex(second);
    append("-0.tmp");
    return name;
}

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::open(const WCHAR* target) {
    abandon();
    failed_ = false;
    offset_ = 0;
    if (!target || !target[0]) return false;
    target_ = target;
    replacement_.reset(new (std::nothrow) FileReplacement(target_.c_str()));
    if (!replacement_ || replacement_->status() != status_ok) {
        replacement_.reset();
        return false;
    }
    // This compares pointers, not text: the same pointer coming back means that the replacement
    // has no separate file to write to. target_ must not change while the replacement may still
    // hold that pointer.
    if (replacement_->written_path() == target_.c_str()) {
        replacement_.reset();  // the stand-in: GDI+ would replace the file itself, this class must
        if (!open_own_temporary()) return false;
    } else {
        file_ = CreateFileW(replacement_->written_path(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
        if (file_ == INVALID_HANDLE_VALUE) {
            replacement_.reset();
            return false;
        }
    }
    buffer_.reserve(buffer_size);
    return true;
}

bool OutputFile::open_own_temporary() {
    // The address of this object and a process-wide count make names that other writers seldom share;
    // CREATE_NEW makes sure of it.
    const unsigned long base = static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(this) >> 4);
    for (int attempt = 0; attempt < creation_attempts; ++attempt) {
        temporary_ = sibling_name(target_, base, sequence.fetch_add(1));
        file_ = CreateFileW(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file_ != INVALID_HANDLE_VALUE) return true;
        // Only a name already taken is worth another number; any other error ends the attempts.
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    temporary_.clear();
    return false;
}

// Empties the buffer into the file. A short write counts as a failure, and the buffer is cleared
// either way, so after a failure its bytes are gone and failed_ has to stop further use.
bool OutputFile::drain() {
    if (failed_ || file_ == INVALID_HANDLE_VALUE) return false;
    if (buffer_.empty()) return true;
    DWORD written = 0;
    if (!WriteFile(file_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &written, nullptr) ||
        written != buffer_.size())
        failed_ = true;
    buffer_.clear();
    return !failed_;
}

bool OutputFile::write(const void* bytes, std::size_t count) {
    if (failed_ || file_ == INVALID_HANDLE_VALUE) return false;
    const BYTE* from = static_cast<const BYTE*>(bytes);
    offset_ += count;
    while (count) {
        // With 1,048,570 bytes buffered and 10 to write, 6 fill the buffer, it is drained, and the
        // other 4 start the next one. The buffer is drained as soon as it is full, so there is
        // room at the start of each round.
        const std::size_t room = buffer_size - buffer_.size();
        const std::size_t piece = count < room ? count : room;
        buffer_.insert(buffer_.end(), from, from + piece);
        from += piece;
        count -= piece;
        if (buffer_.size() == buffer_size && !drain()) return false;
    }
    return true;
}

bool OutputFile::rewind(ULONGLONG offset) {
    if (failed_ || file_ == INVALID_HANDLE_VALUE || offset > offset_) return false;
    // The part already in the file. At offset 1,048,600 with 24 bytes buffered this is 1,048,576:
    // going back to 1,048,580 just trims the buffer to 4 bytes, while going back to 1,000 drops
    // the buffer and cuts the file.
    const ULONGLONG in_file = offset_ - buffer_.size();
    if (offset >= in_file) {
        buffer_.resize(static_cast<std::size_t>(offset - in_file));
    } else {
        LARGE_INTEGER position;
        position.QuadPart = static_cast<LONGLONG>(offset);
        buffer_.clear();
        // Moving the pointer first matters twice: SetEndOfFile cuts the file there, and the next
        // WriteFile continues from there.
        if (!SetFilePointerEx(file_, position, nullptr, FILE_BEGIN) || !SetEndOfFile(file_)) failed_ = true;
    }
    offset_ = offset;
    return !failed_;
}

bool OutputFile::commit() {
    if (!drain()) {
        abandon();
        return false;
    }
    bool moved = false;
    if (replacement_) {
        // The replacement flushes the file through a handle of its own, once this one is closed.
        close();
        moved = replacement_->commit() == status_ok;
        replacement_.reset();
    } else {
        // The data must be on disk before the rename, or a crash could leave the target's name on
        // an incomplete file.
        const bool flushed = FlushFileBuffers(file_) != 0;
        close();
        moved = flushed &&
                MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        // The file now bears the target's name; forgetting the old name keeps abandon() from
        // deleting whatever may later be found under it.
        if (moved) temporary_.clear();
    }
    if (!moved) abandon();
    return moved;
}

void OutputFile::close() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
}

void OutputFile::abandon() {
    // The file was opened without sharing, so Windows would refuse to delete it while this handle
    // is open.
    close();
    replacement_.reset();  // deletes its file unless it was moved over the target
    if (!temporary_.empty()) DeleteFileW(temporary_.c_str());
    temporary_.clear();
    buffer_.clear();
    failed_ = true;
}

}  // namespace Vellumcrafting::pdf
