/*
 * Saves a page in the format the library names for its path's extension; if that lookup fails, its
 * status is returned and save_file is not called.
 */
#include "page_file.h"

#include <vector>

namespace vcview {
namespace {

// The file name's extension, upper case, as 16-bit units with a terminating zero.
std::vector<WCHAR> extension_of(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of("/\\");
    std::vector<WCHAR> wide;
    // A dot counts only after the last slash: "scans.old/page" has no extension, and just the
    // terminating zero is passed on.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        // Only a to z are changed, whatever the locale.
        for (char c : path.substr(dot + 1))
            wide.push_back(static_cast<WCHAR>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
    }
    wide.push_back(0);
    return wide;
}

}  // namespace

int save_page(const Vellumcrafting::CVellumcraft& page, const std::string& path) {
    Vellumcrafting::CVellumcraft::save_mode mode = Vellumcrafting::CVellumcraft::save_mode_none;
    const std::vector<WCHAR> extension = extension_of(path);
    const int known = page.get_save_mode(extension.data(), mode);
    if (known != Vellumcrafting::status_ok) return known;
    return page.save_file(path.c_str(), static_cast<UINT>(path.size()), mode);
}

}  // namespace vcview
