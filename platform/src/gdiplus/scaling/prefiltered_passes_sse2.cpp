// The passes of prefiltered scaling with SSE2, which every x86-64 machine has.
#include "prefiltered_passes.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace vcplatform::prefiltered {

// Takes any number of rows, so the AVX2 form sends it both its tail and the draws with too many
// rows for its fixed arrays.
void vertical_sse2(const std::uint8_t* const* rows, const std::int16_t* weights, int count, std::size_t begin,
                   std::size_t end, std::int16_t* out) {
    const __m128i zero = _mm_setzero_si128(), rounding = _mm_set1_epi32(64);
    std::size_t k = begin;
    for (; k + 16 <= end; k += 16) {
        __m128i sums[4] = {rounding, rounding, rounding, rounding};
        // Two rows at a time: their bytes interleaved as 16-bit pairs, each pair times its two weights.
        for (int j = 0; j < count; j += 2) {
            // An odd last row is paired with zeros at weight 0, so neither rows[count] nor
            // weights[count] is read.
            const bool single = j + 1 == count;
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[j] + k));
            const __m128i b = single ? zero : _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[j + 1] + k));
            // Each weight becomes unsigned 16-bit before it is widened; a negative one would
            // otherwise fill the upper half with sign bits and spoil its partner.
            const auto pair =
                static_cast<std::uint32_t>(static_cast<std::uint16_t>(weights[j])) |
                (single ? 0u : static_cast<std::uint32_t>(static_cast<std::uint16_t>(weights[j + 1])) << 16);
            const __m128i w = _mm_set1_epi32(static_cast<int>(pair));
            const __m128i low = _mm_unpacklo_epi8(a, b), high = _mm_unpackhi_epi8(a, b);
            // The four sums hold bytes k to k + 3, k + 4 to k + 7 and so on, in order, which lets
            // the packs below restore the row without a shuffle.
            sums[0] = _mm_add_epi32(sums[0], _mm_madd_epi16(_mm_unpacklo_epi8(low, zero), w));
            sums[1] = _mm_add_epi32(sums[1], _mm_madd_epi16(_mm_unpackhi_epi8(low, zero), w));
            sums[2] = _mm_add_epi32(sums[2], _mm_madd_epi16(_mm_unpacklo_epi8(high, zero), w));
            sums[3] = _mm_add_epi32(sums[3], _mm_madd_epi16(_mm_unpackhi_epi8(high, zero), w));
        }
        // Weights that sum to 1 << 14 give at most 255 * 128 = 32640 after the shift, so the
        // signed pack saturates nothing.
        const __m128i first = _mm_packs_epi32(_mm_srai_epi32(sums[0], 7), _mm_srai_epi32(sums[1], 7));
        const __m128i second = _mm_packs_epi32(_mm_srai_epi32(sums[2], 7), _mm_srai_epi32(sums[3], 7));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 8), second);
    }
    vertical_scalar(rows, weights, count, k, end, out);
}

// Only pairs is read, never lanes, so the AVX2 form can pass null for lanes when it hands over its
// last pixels.
void horizontal_sse2(const std::int16_t* columns, int channels, const int* first, const std::uint32_t* pairs,
                     const std::uint32_t* lanes, int taps, int count, std::uint32_t* out) {
    const int pair_count = taps / 2;
    const __m128i rounding = _mm_set1_epi32(1 << 20), alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    // One pixel's channels as four 32-bit sums (a fourth of no meaning for 3-byte pixels), shifted down.
    auto pixel = [&](int i) {
        const std::int16_t* p = columns + static_cast<std::ptrdiff_t>(first[i]) * channels;
        const std::uint32_t* w = pairs + static_cast<std::size_t>(i) * pair_count;
        __m128i sum = rounding;
        for (int t = 0; t < pair_count; ++t, p += 2 * channels) {
            // Both loads take four words whatever channels is. With 3 channels the last right load
            // reaches one word past the final tap, so the row needs readable padding there;
            // PrefilteredScale::row zeroes the words after its columns.
            const __m128i left = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
            const __m128i right = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + channels));
            sum = _mm_add_epi32(
                sum, _mm_madd_epi16(_mm_unpacklo_epi16(left, right), _mm_set1_epi32(static_cast<int>(w[t]))));
        }
        // The same 7 fraction and 14 weight bits as in the scalar form, with half already added
        // through rounding, so both give equal bytes.
        return _mm_srai_epi32(sum, 21);
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        // Two packs narrow four pixels from 32-bit lanes to bytes in their original order, the
        // first channel in the lowest byte of each output pixel.
        const __m128i low = _mm_packs_epi32(pixel(i), pixel(i + 1));
        const __m128i high = _mm_packs_epi32(pixel(i + 2), pixel(i + 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(low, high), alpha));
    }
    // Up to three pixels remain. Each is packed with itself only to fill the register, since just
    // the low 32 bits are kept.
    for (; i < count; ++i) {
        const __m128i one = _mm_packs_epi32(pixel(i), pixel(i));
        out[i] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(one, one))) | 0xff000000u;
    }
}

}  // namespace vcplatform::prefiltered

#endif
