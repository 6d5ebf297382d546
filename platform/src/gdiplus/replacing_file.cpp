/*
 * Checks the target, creates a uniquely named file beside it for the caller to fill through
 * descriptor(), then renames that file into place. The calls must run open(), writing, commit().
 * An object destroyed without a successful commit deletes its temporary file, so a caller may
 * simply return early.
 */
#include "replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vcplatform {
namespace {

constexpr int creation_attempts = 16;

// The temporary file must share the target's folder because rename cannot cross file systems. For
// example, "a.png" gives ".", "/a.png" gives "/" and "/x/a.png" gives "/x".
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string temporary_name(const std::string& folder) {
    // The process id separates processes, and the atomic counter separates threads that read the
    // same clock value.
    static std::atomic<unsigned long> sequence{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "%lx-%lx-%lx", static_cast<unsigned long>(::getpid()),
                  static_cast<unsigned long>(now), sequence.fetch_add(1));
    return folder + (folder == "/" ? "" : "/") + ".vellumcraft-" + suffix + ".tmp";
}

// Follows a symbolic link to the file it names, so that the file, not the link, is replaced.
std::string resolved_target(const std::string& path) {
    struct stat link_facts;
    if (::lstat(path.c_str(), &link_facts) != 0 || !S_ISLNK(link_facts.st_mode)) return path;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

Gdiplus::Status status_for(int error) {
    return error == EACCES || error == EPERM ? Gdiplus::AccessDenied : Gdiplus::Win32Error;
}

}  // namespace

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty() && !committed_) ::unlink(temporary_.c_str());
}

Gdiplus::Status ReplacingFile::open() {
    if (target_.empty()) return Gdiplus::InvalidParameter;
    target_ = resolved_target(target_);

    struct stat existing;
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    // ENOENT just means there is nothing to replace yet; other failures end the save here.
    if (!exists && errno != ENOENT) return status_for(errno);
    if (exists) {
        // Write permission bits stand for the read-only attribute; they count even for root.
        if (!S_ISREG(existing.st_mode) || (existing.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0)
            return Gdiplus::AccessDenied;
    }

    const std::string folder = folder_of(target_);
    for (int attempt = 0; attempt < creation_attempts && fd_ < 0; ++attempt) {
        std::string candidate = temporary_name(folder);
        // O_EXCL refuses a name already in use, so no existing file is overwritten; EEXIST leads
        // to another name.
        fd_ = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            temporary_ = std::move(candidate);
        else if (errno != EEXIST)
            return status_for(errno);
    }
    if (fd_ < 0) return Gdiplus::Win32Error;
    // The replacement keeps the permissions of the file it replaces.
    if (exists) (void)::fchmod(fd_, existing.st_mode & 07777);
    return Gdiplus::Ok;
}

Gdiplus::Status ReplacingFile::commit() {
    if (fd_ < 0) return Gdiplus::WrongState;
    const int closed = ::close(fd_);
    // Cleared before the result is checked, so the destructor cannot close a number that may since
    // belong to another file. If the close fails, the target stays untouched and the destructor
    // still removes the temporary file.
    fd_ = -1;
    if (closed != 0) return Gdiplus::Win32Error;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return status_for(errno);
    committed_ = true;
    return Gdiplus::Ok;
}

}  // namespace vcplatform
