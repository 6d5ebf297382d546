// The bilinear passes with SSE2.
#include "bilinear_24_passes.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace vcplatform::bilinear {
namespace {

// One pixel's three channels (and a fourth lane of no meaning) as 32-bit sums shifted down.
inline __m128i horizontal_pixel(const std::uint16_t* p, std::uint32_t weights) {
    // Each load takes four words: the pixel's three channels and one word beyond them. The right
    // column starts three words on, so p[0] to p[6] must be readable, one word past the right
    // pixel.
    const __m128i left = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    const __m128i right = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 3));
    // Interleaving puts each left word beside its right neighbour, so madd gives left times the
    // low half of weights plus right times the high half. With halves that add up to 128, two full
    // columns of 32640 give 32640 * 128 = 4177920, and the shift by 14 brings back 255.
    const __m128i sums = _mm_madd_epi16(_mm_unpacklo_epi16(left, right), _mm_set1_epi32(static_cast<int>(weights)));
    return _mm_srli_epi32(sums, 14);
}

}  // namespace

void vertical_sse2(const std::uint8_t* upper, const std::uint8_t* lower, int weight_y, std::size_t bytes,
                   std::uint16_t* out) {
    const __m128i zero = _mm_setzero_si128(), weight = _mm_set1_epi16(static_cast<short>(weight_y));
    std::size_t k = 0;
    for (; k + 16 <= bytes; k += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + k));
        const __m128i a_low = _mm_unpacklo_epi8(a, zero), a_high = _mm_unpackhi_epi8(a, zero);
        const __m128i b_low = _mm_unpacklo_epi8(b, zero), b_high = _mm_unpackhi_epi8(b, zero);
        // upper * 128 + (lower - upper) * weight equals the weighted sum of both rows but needs
        // one multiplication. For 200 over 100 at weight 32 it is 25600 - 3200 = 22400, the same
        // as 200 * 96 + 100 * 32. With weight_y from 0 to 128 the result is at most 32640, so it
        // also fits the signed words that madd reads later.
        const __m128i low =
            _mm_add_epi16(_mm_slli_epi16(a_low, 7), _mm_mullo_epi16(_mm_sub_epi16(b_low, a_low), weight));
        const __m128i high =
            _mm_add_epi16(_mm_slli_epi16(a_high, 7), _mm_mullo_epi16(_mm_sub_epi16(b_high, a_high), weight));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 8), high);
    }
    // The last bytes, fewer than 16, go one by one so that no load or store runs past the rows; a
    // short row is done here entirely.
    vertical_scalar(upper + k, lower + k, weight_y, bytes - k, out + k);
}

void horizontal_sse2(const std::uint16_t* columns, const std::uint32_t* offsets, const std::uint32_t* weights,
                     int count, std::uint32_t* out) {
    // Every lane is at most 255 before packing, so packing saturates nothing; the fourth becomes alpha.
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i first = _mm_packs_epi32(horizontal_pixel(columns + offsets[i], weights[i]),
                                              horizontal_pixel(columns + offsets[i + 1], weights[i + 1]));
        const __m128i second = _mm_packs_epi32(horizontal_pixel(columns + offsets[i + 2], weights[i + 2]),
                                               horizontal_pixel(columns + offsets[i + 3], weights[i + 3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(first, second), alpha));
    }
    // offsets, weights and out move on by i, but columns does not, because each offset counts from
    // the start of the column row.
    horizontal_scalar(columns, offsets + i, weights + i, count - i, out + i);
}

}  // namespace vcplatform::bilinear
#endif
