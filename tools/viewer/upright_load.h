// How the viewers take a page in: upright, as the file's orientation (EXIF's or TIFF's) says, so that a phone's
// photo stored turned shows as it was taken.
#pragma once

#include <string>

#include "Vellumcraft.h"

namespace vcview {

// Page `number` (from 0) of the file, upright; the library's status. With a target size (fit_width and
// fit_height both above 0) the page is fitted within it as it is taken in, shrunk while it is decoded where the
// format can: a thumbnail without the full-size page.
int load_upright(Vellumcrafting::CVellumcraft& page, const std::string& path, UINT number, UINT fit_width = 0,
                 UINT fit_height = 0);

}  // namespace vcview
