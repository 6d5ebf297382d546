#include "copy_24.h"

#include <cstring>

namespace vcplatform {

void copy_24_row(const std::uint8_t* from, int count, std::uint32_t* to) {
    int i = 0;
    // Four bytes read at a time, the fourth (the next pixel's blue) replaced by alpha; the last pixel alone
    // is read byte by byte, so that nothing past the row is touched.
    for (; i + 1 < count; ++i) {
        std::uint32_t pixel;
        std::memcpy(&pixel, from + 3 * static_cast<std::ptrdiff_t>(i), 4);
        to[i] = pixel | 0xff000000u;
    }
    for (; i < count; ++i) {
        const std::uint8_t* p = from + 3 * static_cast<std::ptrdiff_t>(i);
        to[i] = 0xff000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
}

}  // namespace vcplatform
