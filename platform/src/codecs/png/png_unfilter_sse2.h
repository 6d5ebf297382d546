// PNG's average and Paeth filters undone a pixel at a time in SSE2 registers, its three bytes together.
// Included by png_unfilter.h alone, which chooses it where the compiler targets SSE2.
#pragma once

#include <emmintrin.h>

namespace vcplatform::codecs::png_unfilter {

// One pixel's three bytes in the low lanes of a register, as 16-bit numbers; the fourth lane holds the
// next byte, which no other lane mixes with. Reads four bytes: `more` says the fourth is there to read.
inline __m128i load_pixel(const BYTE* p, bool more) {
    std::uint32_t v;
    if (more)
        std::memcpy(&v, p, 4);
    else
        v = p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), _mm_setzero_si128());
}

inline void store_pixel(BYTE* p, __m128i v) {
    const auto word = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
    const auto low = static_cast<std::uint16_t>(word);
    std::memcpy(p, &low, 2);
    p[2] = static_cast<BYTE>(word >> 16);
}

inline __m128i absolute(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

// Each pixel depends on the one before it, so the three bytes of a pixel go together.
inline void unfilter_average(const BYTE* in, const BYTE* prev, BYTE* out, std::size_t bytes) {
    __m128i left = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi16(255);
    for (std::size_t i = 0; i < bytes; i += pixel_bytes) {
        const bool more = i + pixel_bytes < bytes;
        const __m128i up = load_pixel(prev + i, more);
        left = _mm_and_si128(_mm_add_epi16(load_pixel(in + i, more), _mm_srli_epi16(_mm_add_epi16(left, up), 1)), low);
        store_pixel(out + i, left);
    }
}

inline void unfilter_paeth(const BYTE* in, const BYTE* prev, BYTE* out, std::size_t bytes) {
    __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi16(255);
    for (std::size_t i = 0; i < bytes; i += pixel_bytes) {
        const bool more = i + pixel_bytes < bytes;
        const __m128i b = load_pixel(prev + i, more);
        // With p = a + b - c: |p - a| = |b - c|, |p - b| = |a - c|, |p - c| = |a + b - 2c|.
        const __m128i pa = absolute(_mm_sub_epi16(b, c));
        const __m128i pb = absolute(_mm_sub_epi16(a, c));
        const __m128i pc = absolute(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
        const __m128i least = _mm_min_epi16(pa, _mm_min_epi16(pb, pc));
        // a where pa is least, else b where pb is, else c: the order of the ties is the filter's.
        const __m128i take_a = _mm_cmpeq_epi16(least, pa);
        const __m128i take_b = _mm_andnot_si128(take_a, _mm_cmpeq_epi16(least, pb));
        const __m128i take_c = _mm_andnot_si128(_mm_or_si128(take_a, take_b), _mm_set1_epi16(-1));
        const __m128i predicted =
            _mm_or_si128(_mm_or_si128(_mm_and_si128(take_a, a), _mm_and_si128(take_b, b)), _mm_and_si128(take_c, c));
        a = _mm_and_si128(_mm_add_epi16(load_pixel(in + i, more), predicted), low);
        store_pixel(out + i, a);
        c = b;
    }
}
}  // namespace vcplatform::codecs::png_unfilter
