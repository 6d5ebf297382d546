// pack_row_wide in SSE2 registers. Included by pack_row_wide.h alone.
#pragma once

#include <emmintrin.h>

namespace Vellumcrafting {

// Four pixels at a time in one register: pixel i moves down by i bytes, from byte 4i to byte 3i. Each
// store writes 16 bytes of which 12 are pixels; the next store covers the other 4, so the loop stops
// while 4 spare bytes of the row remain.
inline std::size_t pack_row_wide(const BYTE* __restrict source, BYTE* __restrict target, std::size_t width) {
    std::size_t x = 0;
    for (; x + 6 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4 * x));
        const __m128i lane0 = _mm_and_si128(pixels, _mm_set_epi32(0, 0, 0, 0x00ffffff));
        const __m128i lane1 =
            _mm_and_si128(_mm_srli_si128(pixels, 1), _mm_set_epi32(0, 0, 0x0000ffff, static_cast<int>(0xff000000u)));
        const __m128i lane2 =
            _mm_and_si128(_mm_srli_si128(pixels, 2), _mm_set_epi32(0, 0x000000ff, static_cast<int>(0xffff0000u), 0));
        const __m128i lane3 =
            _mm_and_si128(_mm_srli_si128(pixels, 3), _mm_set_epi32(0, static_cast<int>(0xffffff00u), 0, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 3 * x),
                         _mm_or_si128(_mm_or_si128(lane0, lane1), _mm_or_si128(lane2, lane3)));
    }
    return x;
}

}  // namespace Vellumcrafting
