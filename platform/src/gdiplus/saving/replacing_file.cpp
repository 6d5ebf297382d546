#include "replacing_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <vector>

#include "../../kernel/system_error.h"
#include "../../test_build.h"

namespace vcplatform {
namespace {

constexpr int creation_attempts = 16;
// As many links as the kernel follows in one path before it answers ELOOP.
constexpr int most_links = 40;

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

constexpr char temporary_prefix[] = ".vellumcraft-";
constexpr char temporary_suffix[] = ".tmp";

std::string in_folder(const std::string& folder, const std::string& name) {
    return folder + (folder == "/" ? "" : "/") + name;
}

// Hidden, and ending in .tmp, so that no listing of pages and no page extension takes it for one:
// ".vellumcraft-<pid>-<time>-<count>.tmp", in hexadecimal.
std::string temporary_name(const std::string& folder) {
    static std::atomic<unsigned long> sequence{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "%lx-%lx-%lx", static_cast<unsigned long>(::getpid()),
                  static_cast<unsigned long>(now), sequence.fetch_add(1));
    return in_folder(folder, temporary_prefix + std::string(suffix) + temporary_suffix);
}

// Whether a name has the form temporary_name() gives: three hexadecimal fields between the prefix and the
// suffix. Other names, the library's own temporaries over Windows' GDI+ among them, are left alone.
bool is_temporary_name(const std::string& name) {
    const std::size_t prefix = sizeof temporary_prefix - 1, suffix = sizeof temporary_suffix - 1;
    if (name.size() <= prefix + suffix || name.compare(0, prefix, temporary_prefix) != 0 ||
        name.compare(name.size() - suffix, suffix, temporary_suffix) != 0)
        return false;
    int fields = 1;
    bool digit_before = false;
    for (std::size_t i = prefix; i < name.size() - suffix; ++i) {
        const char c = name[i];
        if (c == '-' && digit_before) {
            ++fields;
            digit_before = false;
        } else if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) {
            digit_before = true;
        } else {
            return false;
        }
    }
    return fields == 3 && digit_before;
}

// True when this process now holds the file's lock; a live save holds its file's until it is renamed.
bool locked_here(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

// Removes the files that killed saves left in the folder: those under a temporary name whose lock nobody
// holds. A file is locked before it has a name, or (see claim_named) is given up by its writer when a
// sweep locked it first, so no live save's file is taken.
void remove_dead_leftovers(const std::string& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    while (const struct dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (!is_temporary_name(name)) continue;
        const std::string path = in_folder(folder, name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat facts;
        if (::fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode) && locked_here(fd)) ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(listing);
}

// Follows symbolic links one by one to the path of the file they name, which need not exist yet: a link
// that dangles is written through like any other, as a shell's redirection does. Answers the error of the
// first step that can't be taken, 0 when none.
int follow_links(std::string& path) {
    for (int hop = 0; hop <= most_links; ++hop) {
        struct stat facts;
        if (::lstat(path.c_str(), &facts) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(facts.st_mode)) return 0;
        std::vector<char> target(static_cast<std::size_t>(facts.st_size > 0 ? facts.st_size : 255) + 1);
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) return errno;
        if (static_cast<std::size_t>(length) >= target.size()) return ENAMETOOLONG;  // the link changed
        const std::string next(target.data(), static_cast<std::size_t>(length));
        path = next[0] == '/' ? next : folder_of(path) + "/" + next;
    }
    return ELOOP;
}

// The name of an open file in /proc, through which linkat gives an unnamed file a name.
std::string descriptor_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The owner first: changing it may clear the set-user and set-group bits, which the mode then restores.
// An owner the saver may not give is left as the saver's; the group alone may still be allowed.
void take_over_owner_and_mode(int fd, const struct stat& replaced) {
    if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
    (void)::fchmod(fd, replaced.st_mode & 07777);
}

bool synced(int fd, test_build::SyncStep step) {
    if (!test_build::sync_refused(step)) return ::fsync(fd) == 0;
    errno = EIO;
    return false;
}

// A folder's entries reach the disk. File systems that can't sync a folder say so with EINVAL.
bool sync_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool done = synced(fd, test_build::SyncStep::folder) || errno == EINVAL;
    ::close(fd);
    return done;
}

// Also leaves the error in GetLastError(), as Windows' own file calls do.
Gdiplus::Status status_for(int error) {
    vcplatform::set_last_error_from_errno(error);
    return error == EACCES || error == EPERM || error == EROFS ? Gdiplus::AccessDenied : Gdiplus::Win32Error;
}

}  // namespace

ReplacingFile::~ReplacingFile() {
    // Unlinked while still locked, so that no sweep takes the name for a leftover meanwhile.
    if (!temporary_.empty() && !committed_) ::unlink(temporary_.c_str());
    if (fd_ >= 0) ::close(fd_);
}

Gdiplus::Status ReplacingFile::open() {
    if (target_.empty()) return Gdiplus::InvalidParameter;
    if (const int error = follow_links(target_)) return status_for(error);

    struct stat existing;
    target_existed_ = ::stat(target_.c_str(), &existing) == 0;
    if (!target_existed_ && errno != ENOENT) return status_for(errno);
    if (target_existed_) {
        // Write permission bits stand for the read-only attribute; they count even for root.
        if (!S_ISREG(existing.st_mode) || (existing.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0)
            return Gdiplus::AccessDenied;
    }
    folder_ = folder_of(target_);
    remove_dead_leftovers(folder_);

#ifdef O_TMPFILE
    // An unnamed file is used only where it can be given a name at the end: through /proc.
    if (!test_build::unnamed_files_refused()) {
        fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fd_ >= 0 && (::access(descriptor_path(fd_).c_str(), F_OK) != 0 || !locked_here(fd_))) {
            ::close(fd_);
            fd_ = -1;
        }
    }
#endif
    if (fd_ < 0) {
        const Gdiplus::Status opened = open_named();
        if (opened != Gdiplus::Ok) return opened;
    }
    if (target_existed_) take_over_owner_and_mode(fd_, existing);
    return Gdiplus::Ok;
}

Gdiplus::Status ReplacingFile::open_named() {
    for (int attempt = 0; attempt < creation_attempts && fd_ < 0; ++attempt) {
        std::string candidate = temporary_name(folder_);
        fd_ = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            if (claim_named(candidate)) {
                temporary_ = std::move(candidate);
            } else {
                ::close(fd_);
                fd_ = -1;
            }
        } else if (errno != EEXIST) {
            return status_for(errno);
        }
    }
    return fd_ >= 0 ? Gdiplus::Ok : Gdiplus::Win32Error;
}

// A named file exists a moment before its writer locks it. A sweep that locked it in that moment removes
// it: the writer then fails to lock it, or finds its name gone or another file's, and takes a new name.
bool ReplacingFile::claim_named(const std::string& candidate) {
    struct stat opened, named;
    return locked_here(fd_) && ::fstat(fd_, &opened) == 0 && ::stat(candidate.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Links the unnamed file into the folder: straight under the target's name when there was no file to
// replace (linkat never replaces one), otherwise under a temporary name that the rename then moves.
Gdiplus::Status ReplacingFile::give_name() {
    const std::string source = descriptor_path(fd_);
    if (!target_existed_) {
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            committed_ = true;
            return Gdiplus::Ok;
        }
        if (errno != EEXIST) return status_for(errno);  // a file came since: replace it too
    }
    for (int attempt = 0; attempt < creation_attempts; ++attempt) {
        std::string candidate = temporary_name(folder_);
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary_ = std::move(candidate);
            return Gdiplus::Ok;
        }
        if (errno != EEXIST) return status_for(errno);
    }
    return Gdiplus::Win32Error;
}

Gdiplus::Status ReplacingFile::commit() {
    if (fd_ < 0 || committed_) return Gdiplus::WrongState;
    if (!synced(fd_, test_build::SyncStep::data)) return Gdiplus::Win32Error;
    if (temporary_.empty()) {
        const Gdiplus::Status named = give_name();
        if (named != Gdiplus::Ok) return named;
    }
    if (!committed_) {
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) return status_for(errno);
        committed_ = true;
    }
    // Closed (and so unlocked) only once the temporary name is gone. Once fsync has succeeded the data are
    // on the disk: close has nothing left to report.
    ::close(fd_);
    fd_ = -1;
    return sync_folder(folder_) ? Gdiplus::Ok : Gdiplus::Win32Error;
}

}  // namespace vcplatform
