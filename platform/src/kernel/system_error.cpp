/*
 * Translates a POSIX errno into a Windows error code and can store it as the calling thread's last
 * error. Several errno values may share one code, so the translation can't be reversed. The errno
 * is passed in rather than read here, so callers can save it before other calls overwrite it.
 */
#include "system_error.h"

#include <cerrno>

namespace vcplatform {
namespace {

// Windows' own numbers, as its documentation of the system error codes gives them.
constexpr DWORD error_file_not_found = 2;
constexpr DWORD error_path_not_found = 3;
constexpr DWORD error_too_many_open_files = 4;
constexpr DWORD error_access_denied = 5;
constexpr DWORD error_write_protect = 19;
constexpr DWORD error_gen_failure = 31;
constexpr DWORD error_sharing_violation = 32;
constexpr DWORD error_file_exists = 80;
constexpr DWORD error_disk_full = 112;
constexpr DWORD error_filename_exced_range = 206;
constexpr DWORD error_cant_resolve_filename = 1921;

}  // namespace

DWORD windows_error_of_errno(int error) {
    switch (error) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            return error_file_not_found;
        case ENOTDIR:
            return error_path_not_found;
        case EMFILE:
        case ENFILE:
            return error_too_many_open_files;
        // Windows also answers an attempt to open a directory as a file with access denied, hence
        // EISDIR here.
        case EACCES:
        case EPERM:
        case EISDIR:
            return error_access_denied;
        case EROFS:
            return error_write_protect;
        case ETXTBSY:
        case EBUSY:
            return error_sharing_violation;
        case EEXIST:
            return error_file_exists;
        case ENOSPC:
        case EDQUOT:
            return error_disk_full;
        case ENAMETOOLONG:
            return error_filename_exced_range;
        case ELOOP:
            return error_cant_resolve_filename;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        // Unlisted values such as EIO become 31, so a failure is never reported as ERROR_SUCCESS.
        default:
            return error_gen_failure;
    }
}

void set_last_error_from_errno(int error) { SetLastError(windows_error_of_errno(error)); }

}  // namespace vcplatform
