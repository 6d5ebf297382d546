/*
 * Measures the UTF-8 form first, then converts into a string of exactly that size.
 */
#include "file_name.h"

namespace vcplatform {

bool file_system_name(const WCHAR* name, std::string& converted) {
    if (!name || !name[0]) return false;
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    // The count includes the terminator: "a" gives 2, and 0 means failure.
    if (bytes <= 1) return false;
    converted.assign(static_cast<std::size_t>(bytes), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, name, -1, &converted[0], bytes, nullptr, nullptr) != bytes) return false;
    converted.resize(static_cast<std::size_t>(bytes) - 1);
    return true;
}

}  // namespace vcplatform
