// A draw of 24-bit pixels at their own size onto opaque 32-bit ones: each pixel copied, alpha set full, as
// pixman's nearest composite gives it, without its pixel-by-pixel fetch of a 24-bit source.
#pragma once

#include <cstdint>

namespace vcplatform {

// count pixels of blue, green, red bytes from `from` to `to`, each 0xffRRGGBB.
void copy_24_row(const std::uint8_t* from, int count, std::uint32_t* to);

}  // namespace vcplatform
