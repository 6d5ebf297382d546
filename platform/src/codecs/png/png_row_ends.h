// The byte-at-a-time ends of a row, where every form of png_unfilter.h leaves off its wider steps: sub from
// byte i, up from byte i and widening from pixel x on, for rows of three bytes a pixel, each as the filter or
// the section's order defines it. Included by the forms themselves.
#pragma once

#include <cstddef>

#include "../../raster/raster_types.h"

namespace vcplatform::codecs::png_row_ends {

inline void sub_from(std::size_t i, const BYTE* in, BYTE* out, std::size_t bytes) {
    for (; i < bytes; ++i) out[i] = static_cast<BYTE>(in[i] + (i >= 3 ? out[i - 3] : 0));
}

inline void up_from(std::size_t i, const BYTE* in, const BYTE* prev, BYTE* out, std::size_t bytes) {
    for (; i < bytes; ++i) out[i] = static_cast<BYTE>(in[i] + prev[i]);
}

// Red, green, blue to blue, green, red, 255.
inline void widen_from(std::size_t x, const BYTE* rgb, BYTE* bgrx, std::size_t width) {
    for (; x < width; ++x) {
        bgrx[4 * x] = rgb[3 * x + 2];
        bgrx[4 * x + 1] = rgb[3 * x + 1];
        bgrx[4 * x + 2] = rgb[3 * x];
        bgrx[4 * x + 3] = 255;
    }
}

}  // namespace vcplatform::codecs::png_row_ends
