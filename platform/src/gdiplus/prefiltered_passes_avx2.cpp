// The vertical pass of prefiltered scaling with AVX2, chosen where the processor has it.
#include "prefiltered_passes.h"

#if defined(__SSE2__)
#include <immintrin.h>

namespace vcplatform::prefiltered {

namespace {

// Rows taken two at a time, as many as a shrink of this machine's views needs; more go through SSE2.
constexpr int most_pairs = 32;

}  // namespace

__attribute__((target("avx2"))) void vertical_avx2(const std::uint8_t* const* rows, const std::int16_t* weights,
                                                   int count, std::size_t begin, std::size_t end, std::int16_t* out) {
    const int pairs = (count + 1) / 2;
    if (pairs > most_pairs) return vertical_sse2(rows, weights, count, begin, end, out);
    // Each pair of rows with its two weights; an odd last row pairs with itself at weight 0.
    __m256i pair_weights[most_pairs];
    const std::uint8_t* first[most_pairs];
    const std::uint8_t* second[most_pairs];
    for (int p = 0; p < pairs; ++p) {
        const bool single = 2 * p + 1 == count;
        first[p] = rows[2 * p];
        second[p] = single ? rows[2 * p] : rows[2 * p + 1];
        const auto low = static_cast<std::uint16_t>(weights[2 * p]);
        const auto high = single ? std::uint16_t(0) : static_cast<std::uint16_t>(weights[2 * p + 1]);
        pair_weights[p] = _mm256_set1_epi32(static_cast<int>(low | static_cast<std::uint32_t>(high) << 16));
    }
    const __m256i rounding = _mm256_set1_epi32(64);
    std::size_t k = begin;
    for (; k + 32 <= end; k += 32) {
        __m256i s0 = rounding, s1 = rounding, s2 = rounding, s3 = rounding;
        // The two rows' 16-bit values interleaved in pairs, each pair times its two weights. The interleave
        // and the final pack both work within 128-bit lanes, so the order comes back.
        for (int p = 0; p < pairs; ++p) {
            const __m256i w = pair_weights[p];
            const __m256i a0 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first[p] + k)));
            const __m256i b0 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(second[p] + k)));
            const __m256i a1 =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first[p] + k + 16)));
            const __m256i b1 =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(second[p] + k + 16)));
            s0 = _mm256_add_epi32(s0, _mm256_madd_epi16(_mm256_unpacklo_epi16(a0, b0), w));
            s1 = _mm256_add_epi32(s1, _mm256_madd_epi16(_mm256_unpackhi_epi16(a0, b0), w));
            s2 = _mm256_add_epi32(s2, _mm256_madd_epi16(_mm256_unpacklo_epi16(a1, b1), w));
            s3 = _mm256_add_epi32(s3, _mm256_madd_epi16(_mm256_unpackhi_epi16(a1, b1), w));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                            _mm256_packs_epi32(_mm256_srai_epi32(s0, 7), _mm256_srai_epi32(s1, 7)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k + 16),
                            _mm256_packs_epi32(_mm256_srai_epi32(s2, 7), _mm256_srai_epi32(s3, 7)));
    }
    vertical_sse2(rows, weights, count, k, end, out);
}

}  // namespace vcplatform::prefiltered

#endif
