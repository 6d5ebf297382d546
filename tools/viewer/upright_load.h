// How the viewers take a page in: upright, as the file's orientation (EXIF's or TIFF's) says, so that a phone's
// photo stored turned shows as it was taken.
#pragma once

#include <string>

#include "Vellumcraft.h"

namespace vcview {

// Page `number` (from 0) of the file, upright; the library's status.
int load_upright(Vellumcrafting::CVellumcraft& page, const std::string& path, UINT number);

}  // namespace vcview
