// The passes of prefiltered scaling with AVX2, chosen where the processor has it.
#include "prefiltered_passes.h"

#if defined(__SSE2__)
#include <immintrin.h>

namespace vcplatform::prefiltered {

namespace {

// Rows taken two at a time, as many as a shrink of this machine's views needs; more go through SSE2.
constexpr int most_pairs = 32;

// Bytes ahead of the pass at which each row is fetched.
constexpr std::size_t prefetch_distance = 1536;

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
            // Rows a shrink reaches for the first time come from memory: asked for a few lines ahead.
            if ((k & 63) == 0) {
                _mm_prefetch(reinterpret_cast<const char*>(first[p] + k + prefetch_distance), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(second[p] + k + prefetch_distance), _MM_HINT_T0);
            }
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

namespace {

// Pixels 2q and 2q + 1 of the horizontal pass, one in each 128-bit lane, as four 32-bit sums each, shifted
// down. `order` puts two taps' channels side by side, (c0, c0', c1, c1', ...), out of one load of eight words.
__attribute__((target("avx2"))) inline __m256i two_pixels(const std::int16_t* columns, int channels, const int* first,
                                                          const std::uint32_t* lanes, int pair_count, int q,
                                                          __m256i order) {
    const std::int16_t* a = columns + static_cast<std::ptrdiff_t>(first[2 * q]) * channels;
    const std::int16_t* b = columns + static_cast<std::ptrdiff_t>(first[2 * q + 1]) * channels;
    const auto* w = reinterpret_cast<const __m256i*>(lanes + static_cast<std::size_t>(q) * pair_count * 8);
    __m256i sum = _mm256_set1_epi32(1 << 20);
    for (int t = 0; t < pair_count; ++t, a += 2 * channels, b += 2 * channels) {
        const __m256i words =
            _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(b), reinterpret_cast<const __m128i*>(a));
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_shuffle_epi8(words, order), _mm256_loadu_si256(w + t)));
    }
    return _mm256_srai_epi32(sum, 21);
}

}  // namespace

__attribute__((target("avx2"))) void horizontal_avx2(const std::int16_t* columns, int channels, const int* first,
                                                     const std::uint32_t* pairs, const std::uint32_t* lanes, int taps,
                                                     int count, std::uint32_t* out) {
    const int pair_count = taps / 2;
    const __m128i three = _mm_setr_epi8(0, 1, 6, 7, 2, 3, 8, 9, 4, 5, 10, 11, 12, 13, 14, 15);
    const __m128i four = _mm_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    const __m256i order = _mm256_broadcastsi128_si256(channels == 3 ? three : four);
    const __m256i in_order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        // (i, i + 2) in the low lane and (i + 1, i + 3) in the high one, then put in order.
        const __m256i words =
            _mm256_packs_epi32(two_pixels(columns, channels, first, lanes, pair_count, i / 2, order),
                               two_pixels(columns, channels, first, lanes, pair_count, i / 2 + 1, order));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), in_order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm256_castsi256_si128(bytes), alpha));
    }
    if (i < count)
        horizontal_sse2(columns, channels, first + i, pairs + static_cast<std::size_t>(i) * pair_count, nullptr, taps,
                        count - i, out + i);
}

}  // namespace vcplatform::prefiltered

#endif
