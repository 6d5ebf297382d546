/*
 * Tests each product by dividing its limit first, so neither multiplication can wrap.
 */
#include "picture_size.h"

#include <limits>

namespace vcplatform {

bool picture_size(std::uint64_t width, std::uint64_t height, unsigned bits_per_pixel, PictureSize& size) {
    if (width == 0 || height == 0 || bits_per_pixel == 0) return false;
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max() - 31;
    if (width > most / bits_per_pixel) return false;
    const std::uint64_t row_bits = width * bits_per_pixel;
    // Rounds up to whole 32-bit units: 10 pixels of 24 bits make 240 bits, 8 units, 32 bytes.
    const std::uint64_t stride = (row_bits + 31) / 32 * 4;
    if (stride > largest_picture_bytes / height) return false;
    size.stride = static_cast<std::size_t>(stride);
    size.bytes = static_cast<std::size_t>(stride * height);
    return true;
}

}  // namespace vcplatform
