// PNG's filters undone in SSE2 registers: up sixteen bytes at a time, sub four pixels at a time, average and
// Paeth a pixel at a time, its three bytes together; and rows widened four pixels at a time. Included by
// png_unfilter.cpp alone, where the compiler targets SSE2.
#pragma once

#include <emmintrin.h>

#include "png_row_ends.h"

namespace vcplatform::codecs::png_unfilter::sse2 {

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

inline __m128i load16(const BYTE* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store16(BYTE* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

inline void unfilter_up(const BYTE* in, const BYTE* prev, BYTE* out, std::size_t bytes) {
    std::size_t i = 0;
    for (; i + 16 <= bytes; i += 16) store16(out + i, _mm_add_epi8(load16(in + i), load16(prev + i)));
    png_row_ends::up_from(i, in, prev, out, bytes);
}

// Each pixel is the sum of the row's pixels up to it. Four pixels (12 bytes) at a time: their sums within
// the four by two shifted adds, plus the sum of every pixel before them. That sum grows by the four's own
// total, which does not wait on the pixels before, so one add a group is all that waits on the group before.
// Each store writes four bytes past the group, which the next group's store or the last loop writes again.
inline void unfilter_sub(const BYTE* in, BYTE* out, std::size_t bytes) {
    const __m128i one_pixel = _mm_set_epi32(0, 0, 0, 0x00ffffff);
    __m128i before = _mm_setzero_si128();  // the sum so far, in each of the four pixels' places
    std::size_t i = 0;
    for (; i + 16 <= bytes; i += 4 * pixel_bytes) {
        __m128i sums = load16(in + i);
        sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 3));
        sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 6));
        __m128i total = _mm_and_si128(_mm_srli_si128(sums, 9), one_pixel);
        total = _mm_or_si128(total, _mm_slli_si128(total, 3));
        total = _mm_or_si128(total, _mm_slli_si128(total, 6));
        store16(out + i, _mm_add_epi8(sums, before));
        before = _mm_add_epi8(before, total);
    }
    png_row_ends::sub_from(i, in, out, bytes);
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

// Four pixels a register: pixel i moves up by i bytes into a lane of its own, then red and blue trade places in
// every lane. Each load reads four bytes past its four pixels, so the loop stops while six pixels remain.
inline void widen_row(const BYTE* rgb, BYTE* bgrx, std::size_t width) {
    const __m128i lane0 = _mm_set_epi32(0, 0, 0, 0x00ffffff), lane1 = _mm_set_epi32(0, 0, 0x00ffffff, 0),
                  lane2 = _mm_set_epi32(0, 0x00ffffff, 0, 0), lane3 = _mm_set_epi32(0x00ffffff, 0, 0, 0);
    const __m128i green = _mm_set1_epi32(0x0000ff00), red = _mm_set1_epi32(0x00ff0000),
                  opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    std::size_t x = 0;
    for (; x + 6 <= width; x += 4) {
        const __m128i v = load16(rgb + 3 * x);
        const __m128i rgb_lanes = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(v, lane0), _mm_and_si128(_mm_slli_si128(v, 1), lane1)),
            _mm_or_si128(_mm_and_si128(_mm_slli_si128(v, 2), lane2), _mm_and_si128(_mm_slli_si128(v, 3), lane3)));
        const __m128i bgr_lanes = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(rgb_lanes, green), _mm_and_si128(_mm_slli_epi32(rgb_lanes, 16), red)),
            _mm_or_si128(_mm_srli_epi32(rgb_lanes, 16), opaque));
        store16(bgrx + 4 * x, bgr_lanes);
    }
    png_row_ends::widen_from(x, rgb, bgrx, width);
}
}  // namespace vcplatform::codecs::png_unfilter::sse2
