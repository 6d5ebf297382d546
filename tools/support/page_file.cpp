/*
 * Picks the save mode from the path's upper-cased extension, then saves the page; a failed lookup
 * returns its status before save_file is reached.
 */
#include "page_file.h"

#include "file_extension.h"

namespace vchost {

int save_page(const Vellumcrafting::CVellumcraft& page, const std::string& path) {
    Vellumcrafting::CVellumcraft::save_mode mode = Vellumcrafting::CVellumcraft::save_mode_none;
    const int known = page.get_save_mode(vchost::upper_extension(path).c_str(), mode);
    if (known != Vellumcrafting::status_ok) return known;
    return page.save_file(path.c_str(), static_cast<UINT>(path.size()), mode);
}

}  // namespace vchost
