// The process's pixel limit, and the check every new page passes before its pixel memory is taken.
#pragma once

#include "Vellumcraft.h"

namespace Vellumcrafting {

// Whether a page of width x height pixels is within the limit in force.
bool within_pixel_limit(std::uint64_t width, std::uint64_t height);

}  // namespace Vellumcrafting
