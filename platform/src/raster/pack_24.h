// Rows of 32-bit blue, green, red, filler pixels (section pixels, opaque 32-bit drawing) packed into 24-bit
// blue, green, red ones.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vcplatform {

// The first three bytes of each of count 4-byte pixels at `from`, one after another at `to`.
void pack_24_row(const std::uint8_t* __restrict from, std::size_t count, std::uint8_t* __restrict to);

}  // namespace vcplatform
