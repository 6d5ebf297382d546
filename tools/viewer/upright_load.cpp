/*
 * Loads one page of a file into the caller's object, turned upright and fitted to the given size,
 * and passes back the load's status.
 */
#include "upright_load.h"

namespace vcview {

int load_upright(Vellumcrafting::CVellumcraft& page, const std::string& path, UINT number, UINT fit_width,
                 UINT fit_height) {
    Vellumcrafting::load_options options;
    options.page = number;
    options.upright = true;
    options.fit_width = fit_width;
    options.fit_height = fit_height;
    UINT orientation = 1;
    return page.load_file(path.c_str(), static_cast<UINT>(path.size()), options, orientation);
}

}  // namespace vcview
