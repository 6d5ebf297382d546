// The scalar passes of prefiltered scaling, and the choice of the passes this machine runs.
#include "prefiltered_passes.h"

#include "../../instruction_set.h"

namespace vcplatform::prefiltered {

// k indexes rows and out from the start of the row, not from begin, so a SIMD form can hand over
// its tail by passing its own k as begin.
void vertical_scalar(const std::uint8_t* const* rows, const std::int16_t* weights, int count, std::size_t begin,
                     std::size_t end, std::int16_t* out) {
    for (std::size_t k = begin; k < end; ++k) {
        // 64 is half of the 1 << 7 shifted away, so the mean rounds to nearest. Bytes 10 and 11 at
        // weights 8192 each give 172096 >> 7 = 1344, which is 10.5 with 7 fraction bits.
        std::int32_t sum = 64;
        for (int j = 0; j < count; ++j) sum += rows[j][k] * weights[j];
        out[k] = static_cast<std::int16_t>(sum >> 7);
    }
}

void horizontal_scalar(const std::int16_t* columns, int channels, const int* first, const std::uint32_t* pairs,
                       const std::uint32_t* lanes, int taps, int count, std::uint32_t* out) {
    const int pair_count = taps / 2;
    for (int i = 0; i < count; ++i) {
        const std::int16_t* p = columns + static_cast<std::ptrdiff_t>(first[i]) * channels;
        const std::uint32_t* w = pairs + static_cast<std::size_t>(i) * pair_count;
        std::uint32_t pixel = 0xff000000u;
        for (int c = 0; c < 3; ++c) {
            // The 21 bits shifted away are the 7 fraction bits and the 14 weight bits; 1 << 20 is
            // half of that. A flat 1344 gives 23068672 >> 21 = 11, so 10.5 rounds up.
            std::int32_t sum = 1 << 20;
            for (int t = 0; t < pair_count; ++t) {
                const auto low = static_cast<std::int16_t>(w[t] & 0xffff), high = static_cast<std::int16_t>(w[t] >> 16);
                sum += p[2 * t * channels + c] * low + p[(2 * t + 1) * channels + c] * high;
            }
            // No clamp is applied: non-negative weights that sum to 1 << 14 keep the result within
            // 0 to 255, and anything else would spill into the neighbouring channels.
            pixel |= static_cast<std::uint32_t>(sum >> 21) << (8 * c);
        }
        out[i] = pixel;
    }
}

constexpr Passes portable{vertical_scalar, horizontal_scalar};
#if defined(__SSE2__)
// The order is that of the chain's levels: scalar, SSE2, AVX2.
const FormChain<Passes> pass_forms{portable, {vertical_sse2, horizontal_sse2}, {vertical_avx2, horizontal_avx2}};
#else
const FormChain<Passes> pass_forms{portable, portable, portable};
#endif

}  // namespace vcplatform::prefiltered
