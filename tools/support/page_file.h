// Saving a page under the format its file name asks for.
#pragma once

#include <string>

#include "Vellumcraft.h"

namespace vchost {

// The page saved under `path` in the format of its extension (matched in upper case, as the library
// compares it). Answers the library's status: status_unsupported_save_mode for any other extension.
int save_page(const Vellumcrafting::CVellumcraft& page, const std::string& path);

}  // namespace vchost
