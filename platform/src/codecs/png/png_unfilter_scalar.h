// PNG's filters undone, and rows widened, where no SIMD form is chosen: sub and widening a pixel at a time in
// a word on little-endian machines, the rest a byte at a time. Included by png_unfilter.cpp alone.
#pragma once

#include "png_row_ends.h"

namespace vcplatform::codecs::png_unfilter::portable {

inline void unfilter_up(const BYTE* in, const BYTE* prev, BYTE* out, std::size_t bytes) {
    png_row_ends::up_from(0, in, prev, out, bytes);
}

// The bytes of two words added one by one, modulo 256 each, with no carry from one into the next.
inline std::uint32_t add_bytes(std::uint32_t a, std::uint32_t b) {
    return ((a & 0x7f7f7f7fu) + (b & 0x7f7f7f7fu)) ^ ((a ^ b) & 0x80808080u);
}

// Each pixel waits on the one before, so a pixel goes at a time; the fourth byte of each load and store
// belongs to the next pixel and is written again by it, and the last pixels, whose fourth byte lies past the
// row, go a byte at a time.
inline void unfilter_sub(const BYTE* in, BYTE* out, std::size_t bytes) {
    std::size_t i = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::uint32_t left = 0;
    for (; i + 4 <= bytes; i += pixel_bytes) {
        std::uint32_t filtered;
        std::memcpy(&filtered, in + i, 4);
        left = add_bytes(filtered, left) & 0x00ffffffu;
        std::memcpy(out + i, &left, 4);
    }
#endif
    png_row_ends::sub_from(i, in, out, bytes);
}

inline unsigned paeth(unsigned a, unsigned b, unsigned c) {
    const int p = static_cast<int>(a + b) - static_cast<int>(c);
    const unsigned pa = static_cast<unsigned>(std::abs(p - static_cast<int>(a)));
    const unsigned pb = static_cast<unsigned>(std::abs(p - static_cast<int>(b)));
    const unsigned pc = static_cast<unsigned>(std::abs(p - static_cast<int>(c)));
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

inline void unfilter_average(const BYTE* in, const BYTE* prev, BYTE* out, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        const unsigned left = i >= pixel_bytes ? out[i - pixel_bytes] : 0;
        out[i] = static_cast<BYTE>(in[i] + ((left + prev[i]) >> 1));
    }
}

inline void unfilter_paeth(const BYTE* in, const BYTE* prev, BYTE* out, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        const unsigned a = i >= pixel_bytes ? out[i - pixel_bytes] : 0,
                       c = i >= pixel_bytes ? prev[i - pixel_bytes] : 0;
        out[i] = static_cast<BYTE>(in[i] + paeth(a, prev[i], c));
    }
}

// The load may take the next pixel's first byte along, so the last pixel goes a byte at a time.
inline void widen_row(const BYTE* rgb, BYTE* bgrx, std::size_t width) {
    std::size_t x = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; x + 1 < width; ++x) {
        std::uint32_t red_green_blue;
        std::memcpy(&red_green_blue, rgb + 3 * x, 4);
        const std::uint32_t blue_green_red = ((red_green_blue & 0xffu) << 16) | (red_green_blue & 0xff00u) |
                                             ((red_green_blue >> 16) & 0xffu) | 0xff000000u;
        std::memcpy(bgrx + 4 * x, &blue_green_red, 4);
    }
#endif
    png_row_ends::widen_from(x, rgb, bgrx, width);
}
}  // namespace vcplatform::codecs::png_unfilter::portable
