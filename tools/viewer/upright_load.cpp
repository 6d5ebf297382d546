#include "upright_load.h"

namespace vcview {

int load_upright(Vellumcrafting::CVellumcraft& page, const std::string& path, UINT number) {
    Vellumcrafting::load_options options;
    options.page = number;
    options.upright = true;
    UINT orientation = 1;
    return page.load_file(path.c_str(), static_cast<UINT>(path.size()), options, orientation);
}

}  // namespace vcview
