// The two passes of prefiltered scaling, in a scalar form every machine runs and in SIMD forms, each
// instruction set in a file of its own; the fastest the machine supports is chosen once. All forms give
// the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../../instruction_set.h"

namespace vcplatform::prefiltered {

// Across `count` source rows weighted weights[j] (14-bit, summing to 1 << 14), for the bytes k in
// [begin, end): out[k] = (sum of rows[j][k] * weights[j] + 64) >> 7, the weighted mean with 7 fraction bits.
using VerticalPass = void (*)(const std::uint8_t* const* rows, const std::int16_t* weights, int count,
                              std::size_t begin, std::size_t end, std::int16_t* out);

// Along a row of the vertical pass's words (channels per pixel interleaved): destination pixel i takes
// `taps` pixels from word (first[i] * channels), weighted by pairs[i * taps / 2 + p] (two 14-bit weights,
// the first in the low half); each channel is rounded to 8 bits and alpha set full. `lanes` holds the same
// weights laid out for two pixels at once: for pixels 2q and 2q + 1 and tap pair p, eight words from
// lanes[(q * taps / 2 + p) * 8], four of pixel 2q's pair and four of pixel 2q + 1's.
using HorizontalPass = void (*)(const std::int16_t* columns, int channels, const int* first, const std::uint32_t* pairs,
                                const std::uint32_t* lanes, int taps, int count, std::uint32_t* out);

void vertical_scalar(const std::uint8_t* const* rows, const std::int16_t* weights, int count, std::size_t begin,
                     std::size_t end, std::int16_t* out);
void horizontal_scalar(const std::int16_t* columns, int channels, const int* first, const std::uint32_t* pairs,
                       const std::uint32_t* lanes, int taps, int count, std::uint32_t* out);

#if defined(__SSE2__)
void vertical_sse2(const std::uint8_t* const* rows, const std::int16_t* weights, int count, std::size_t begin,
                   std::size_t end, std::int16_t* out);
void horizontal_sse2(const std::int16_t* columns, int channels, const int* first, const std::uint32_t* pairs,
                     const std::uint32_t* lanes, int taps, int count, std::uint32_t* out);
void vertical_avx2(const std::uint8_t* const* rows, const std::int16_t* weights, int count, std::size_t begin,
                   std::size_t end, std::int16_t* out);
void horizontal_avx2(const std::int16_t* columns, int channels, const int* first, const std::uint32_t* pairs,
                     const std::uint32_t* lanes, int taps, int count, std::uint32_t* out);
#endif

struct Passes {
    VerticalPass vertical;
    HorizontalPass horizontal;
};

// The passes at each level of the instruction-set chain.
extern const FormChain<Passes> pass_forms;

}  // namespace vcplatform::prefiltered
