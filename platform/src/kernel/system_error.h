// The Windows error code that stands for a POSIX errno, so that the stand-in's file work leaves in
// GetLastError() what Windows' own file calls would.
#pragma once

#include <vcplatform/kernel.h>

namespace vcplatform {

DWORD windows_error_of_errno(int error);
// SetLastError(windows_error_of_errno(error)).
void set_last_error_from_errno(int error);

}  // namespace vcplatform
