// Kernel files: a HANDLE is a live record of an open descriptor, checked before use, so that a handle the
// stand-in did not give out is answered with ERROR_INVALID_HANDLE instead of being dereferenced.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <new>
#include <string>

#include "../live_handles.h"
#include "file_name.h"
#include "vcplatform/kernel.h"
#include "vcplatform/kernel_files.h"

namespace {

struct OpenFile {
    int fd;
    // Bytes written since their writeback was last started.
    std::atomic<std::size_t> unstarted{0};
};

// Writing a file out as it grows leaves less for a flush to wait for at the end: each time this much has
// been written the disk is asked to start on it, which waits for nothing.
constexpr std::size_t writeback_step = std::size_t(1) << 20;

void start_writeback(OpenFile& file, std::size_t written) {
    const std::size_t unstarted = file.unstarted.fetch_add(written, std::memory_order_relaxed) + written;
    if (unstarted < writeback_step) return;
    file.unstarted.fetch_sub(unstarted, std::memory_order_relaxed);
    const off_t end = ::lseek(file.fd, 0, SEEK_CUR);
    const off_t length = static_cast<off_t>(unstarted);
    // Only a hint: where the file was written out of order, the range may miss some of it.
    if (end >= length) (void)::sync_file_range(file.fd, end - length, length, SYNC_FILE_RANGE_WRITE);
}

std::atomic<std::ptrdiff_t> open_files{0};

vcplatform::LiveHandles& live_files() {
    static auto* files = new vcplatform::LiveHandles(open_files);
    return *files;
}

OpenFile* file_of(HANDLE handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE || !live_files().contains(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return static_cast<OpenFile*>(handle);
}

DWORD error_for(int error) {
    switch (error) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return ERROR_ACCESS_DENIED;
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case ENOSPC:
            return ERROR_DISK_FULL;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_WRITE_FAULT;
    }
}

BOOL failed(int error) {
    SetLastError(error_for(error));
    return FALSE;
}

// The file of a read or a write, its count of bytes done set to 0 first; null for a handle that is no file
// and for arguments the stand-in does not take (overlapped transfers, a null buffer of some bytes).
OpenFile* file_for_transfer(HANDLE handle, const void* buffer, DWORD bytes, DWORD* done, LPOVERLAPPED overlapped) {
    if (done) *done = 0;
    OpenFile* file = file_of(handle);
    if (!file) return nullptr;
    if (overlapped || (!buffer && bytes)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return file;
}

// Reads into or writes from the buffer until every byte is done, the file ends (a read) or an error comes;
// answers the bytes done, with error the errno of the failure or 0.
DWORD transfer(int fd, char* buffer, DWORD bytes, int& error) {
    DWORD done = 0;
    while (done < bytes) {
        const ssize_t got = ::read(fd, buffer + done, bytes - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        done += static_cast<DWORD>(got);
    }
    return done;
}

DWORD transfer(int fd, const char* buffer, DWORD bytes, int& error) {
    DWORD done = 0;
    while (done < bytes) {
        const ssize_t put = ::write(fd, buffer + done, bytes - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) {
            error = errno;
            break;
        }
        done += static_cast<DWORD>(put);
    }
    return done;
}

int open_flags(DWORD access, DWORD disposition, bool& known) {
    known = true;
    int flags = O_CLOEXEC;
    const bool reads = (access & GENERIC_READ) != 0, writes = (access & GENERIC_WRITE) != 0;
    flags |= reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    switch (disposition) {
        case CREATE_NEW:
            return flags | O_CREAT | O_EXCL;
        case CREATE_ALWAYS:
            return flags | O_CREAT | O_TRUNC;
        case OPEN_EXISTING:
            return flags;
        case OPEN_ALWAYS:
            return flags | O_CREAT;
        case TRUNCATE_EXISTING:
            return flags | O_TRUNC;
        default:
            known = false;
            return 0;
    }
}

}  // namespace

extern "C" {

HANDLE WINAPI CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                          DWORD, HANDLE template_file) {
    std::string path;
    bool known = false;
    const int flags = open_flags(access, disposition, known);
    if (security || template_file || !known || ((flags & O_TRUNC) && !(access & GENERIC_WRITE))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (!vcplatform::file_system_name(name, path)) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    // Truncated only once the file is ours: a file another handle holds exclusively is left as it is.
    const int fd = ::open(path.c_str(), flags & ~O_TRUNC, 0666);
    if (fd < 0) {
        failed(errno);
        return INVALID_HANDLE_VALUE;
    }
    struct stat facts;
    if (::fstat(fd, &facts) != 0 || S_ISDIR(facts.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Sharing nothing is an exclusive lock for as long as the handle lives, among handles that share
    // nothing (the stand-in's saves take the same lock on the files they write).
    if (share == 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
    }
    if ((flags & O_TRUNC) && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        failed(error);
        return INVALID_HANDLE_VALUE;
    }
    auto* file = new (std::nothrow) OpenFile{fd};
    if (!file) {
        ::close(fd);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    live_files().enter(file);
    SetLastError(ERROR_SUCCESS);
    return file;
}

BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD bytes, DWORD* read, LPOVERLAPPED overlapped) {
    OpenFile* file = file_for_transfer(handle, buffer, bytes, read, overlapped);
    if (!file) return FALSE;
    int error = 0;
    const DWORD done = transfer(file->fd, static_cast<char*>(buffer), bytes, error);
    if (read) *read = done;
    if (error) {
        SetLastError(ERROR_READ_FAULT);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE handle, const void* buffer, DWORD bytes, DWORD* written, LPOVERLAPPED overlapped) {
    OpenFile* file = file_for_transfer(handle, buffer, bytes, written, overlapped);
    if (!file) return FALSE;
    int error = 0;
    const DWORD done = transfer(file->fd, static_cast<const char*>(buffer), bytes, error);
    if (written) *written = done;
    if (error) return failed(error);
    start_writeback(*file, done);
    return TRUE;
}

BOOL WINAPI SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, PLARGE_INTEGER position, DWORD method) {
    OpenFile* file = file_of(handle);
    if (!file) return FALSE;
    const int whence = method == FILE_BEGIN     ? SEEK_SET
                       : method == FILE_CURRENT ? SEEK_CUR
                       : method == FILE_END     ? SEEK_END
                                                : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const off_t reached = ::lseek(file->fd, static_cast<off_t>(distance.QuadPart), whence);
    if (reached < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);  // a position before the start, as Windows answers it
        return FALSE;
    }
    if (position) position->QuadPart = static_cast<LONGLONG>(reached);
    return TRUE;
}

BOOL WINAPI GetFileSizeEx(HANDLE handle, PLARGE_INTEGER size) {
    OpenFile* file = file_of(handle);
    if (!file) return FALSE;
    struct stat facts;
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (::fstat(file->fd, &facts) != 0) return failed(errno);
    size->QuadPart = static_cast<LONGLONG>(facts.st_size);
    return TRUE;
}

BOOL WINAPI SetEndOfFile(HANDLE handle) {
    OpenFile* file = file_of(handle);
    if (!file) return FALSE;
    const off_t position = ::lseek(file->fd, 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(file->fd, position) != 0) return failed(errno);
    return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE handle) {
    OpenFile* file = file_of(handle);
    if (!file) return FALSE;
    // The data and what it takes to read them back (the size); times and such may follow later.
    if (::fdatasync(file->fd) != 0 && errno != EINVAL) return failed(errno);
    return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE handle) {
    OpenFile* file = file_of(handle);
    if (!file) return FALSE;
    live_files().leave(file);
    const bool closed = ::close(file->fd) == 0;
    delete file;
    return closed ? TRUE : failed(EIO);
}

BOOL WINAPI MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags) {
    std::string from, to;
    if (!vcplatform::file_system_name(existing, from) || !vcplatform::file_system_name(target, to)) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
        struct stat facts;
        if (::lstat(to.c_str(), &facts) == 0) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
    }
    if (::rename(from.c_str(), to.c_str()) != 0) return failed(errno);
    if (flags & MOVEFILE_WRITE_THROUGH) {
        // The folder's entry reaches the disk too.
        const std::size_t slash = to.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : to.substr(0, slash);
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            (void)::fsync(fd);
            ::close(fd);
        }
    }
    return TRUE;
}

BOOL WINAPI DeleteFileW(LPCWSTR name) {
    std::string path;
    if (!vcplatform::file_system_name(name, path)) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    struct stat facts;
    if (::lstat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode)) return failed(EACCES);
    if (::unlink(path.c_str()) != 0) return failed(errno);
    return TRUE;
}

}  // extern "C"
