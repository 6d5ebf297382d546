// Windows takes file names in UTF-16; the file system takes bytes. Names convert through
// WideCharToMultiByte, so only well-formed UTF-16 names a file.
#pragma once

#include <string>

#include "vcplatform/windows.h"

namespace vcplatform {

// The file-system name for a NUL-terminated UTF-16 name. False when it does not convert or is empty.
bool file_system_name(const WCHAR* name, std::string& converted);

}  // namespace vcplatform
