// The extension of a file name as a host hands it to the library, which matches extensions exactly.
#pragma once

#include <string>

#include "windows_names.h"

namespace vchost {

// Where the extension of the path's last component starts: the index of its last dot, or npos when it has
// none. Both '/' and '\' end a folder's name.
std::size_t extension_dot(const std::string& path);

// The extension of the path's last component, without the dot, its ASCII letters upper-cased; empty when
// there is none.
std::basic_string<WCHAR> upper_extension(const std::string& path);

// Whether the path's extension is .pdf, in any case: a PDF document, which the hosts write and never read.
bool names_pdf(const std::string& path);

}  // namespace vchost
