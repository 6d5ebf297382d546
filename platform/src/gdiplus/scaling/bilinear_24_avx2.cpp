// The bilinear vertical pass with AVX2, chosen where the processor has it.
#include "bilinear_24_passes.h"

#if defined(__SSE2__)
#include <immintrin.h>

namespace vcplatform::bilinear {

// Widens 16 bytes at a time to 16-bit lanes and blends them: upper 10, lower 20 and weight_y 32
// give 10 * 128 + 10 * 32 = 1600.
__attribute__((target("avx2"))) void vertical_avx2(const std::uint8_t* upper, const std::uint8_t* lower, int weight_y,
                                                   std::size_t bytes, std::uint16_t* out) {
    const __m256i weight = _mm256_set1_epi16(static_cast<short>(weight_y));
    std::size_t k = 0;
    for (; k + 32 <= bytes; k += 32) {
        for (std::size_t half = 0; half < 32; half += 16) {
            const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + k + half)));
            const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + k + half)));
            // The difference may be negative, but its product stays within 255 * 127 = 32385
            // either way, so the low 16 bits mullo keeps lose nothing.
            const __m256i v =
                _mm256_add_epi16(_mm256_slli_epi16(a, 7), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), weight));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k + half), v);
        }
    }
    // Fewer than 32 bytes are left here.
    vertical_sse2(upper + k, lower + k, weight_y, bytes - k, out + k);
}

}  // namespace vcplatform::bilinear
#endif
