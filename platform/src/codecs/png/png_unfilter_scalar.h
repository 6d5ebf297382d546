// PNG's average and Paeth filters undone a byte at a time, where no SIMD form is chosen. Included by
// png_unfilter.h alone.
#pragma once

namespace vcplatform::codecs::png_unfilter {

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
}  // namespace vcplatform::codecs::png_unfilter
