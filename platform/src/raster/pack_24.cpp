#include "pack_24.h"

#include <cstring>

namespace vcplatform {

void pack_24_row(const std::uint8_t* __restrict from, std::size_t count, std::uint8_t* __restrict to) {
    if (count == 0) return;
    // Four bytes stored at a time, the fourth overwritten by the next pixel's blue; the last pixel's three
    // alone, so that nothing past the row is touched.
    for (std::size_t x = 0; x + 1 < count; ++x) std::memcpy(to + 3 * x, from + 4 * x, 4);
    std::memcpy(to + 3 * (count - 1), from + 4 * (count - 1), 3);
}

}  // namespace vcplatform
