/*
 * Finds extensions in the path's text alone: upper_extension and names_pdf both rest on
 * extension_dot, so they agree on what counts as one.
 */
#include "file_extension.h"

namespace vchost {

std::size_t extension_dot(const std::string& path) {
    const std::size_t name = path.find_last_of("/\\");
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last separator is a folder's: in "a.b/c", dot 1 lies before separator 3, so
    // npos.
    return dot == std::string::npos || (name != std::string::npos && dot < name) ? std::string::npos : dot;
}

std::basic_string<WCHAR> upper_extension(const std::string& path) {
    const std::size_t dot = extension_dot(path);
    std::basic_string<WCHAR> extension;
    if (dot == std::string::npos) return extension;
    for (std::size_t i = dot + 1; i < path.size(); ++i) {
        // Unsigned, so bytes above 127 are not sign-extended.
        const auto c = static_cast<unsigned char>(path[i]);
        extension += static_cast<WCHAR>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return extension;
}

bool names_pdf(const std::string& path) {
    const std::basic_string<WCHAR> extension = upper_extension(path);
    return extension.size() == 3 && extension[0] == 'P' && extension[1] == 'D' && extension[2] == 'F';
}

}  // namespace vchost
