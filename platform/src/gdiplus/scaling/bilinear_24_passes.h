// The two passes of the bilinear scale from 24-bit pixels, in a scalar form every machine runs and in SIMD
// forms, each instruction set in a file of its own; the fastest the machine supports is chosen once. All
// forms give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../../instruction_set.h"

namespace vcplatform::bilinear {

// Vertical pass: each byte of the upper row weighted 128 - weight_y, of the lower row weight_y, kept whole
// in 16 bits.
using VerticalPass = void (*)(const std::uint8_t* upper, const std::uint8_t* lower, int weight_y, std::size_t bytes,
                              std::uint16_t* out);
// Horizontal pass: each channel of the left and right columns weighted by the two halves of weights[i],
// the sum shifted down by the fourteen bits of both weights, alpha set full.
using HorizontalPass = void (*)(const std::uint16_t* columns, const std::uint32_t* offsets,
                                const std::uint32_t* weights, int count, std::uint32_t* out);

void vertical_scalar(const std::uint8_t* upper, const std::uint8_t* lower, int weight_y, std::size_t bytes,
                     std::uint16_t* out);
void horizontal_scalar(const std::uint16_t* columns, const std::uint32_t* offsets, const std::uint32_t* weights,
                       int count, std::uint32_t* out);

#if defined(__SSE2__)
void vertical_sse2(const std::uint8_t* upper, const std::uint8_t* lower, int weight_y, std::size_t bytes,
                   std::uint16_t* out);
void horizontal_sse2(const std::uint16_t* columns, const std::uint32_t* offsets, const std::uint32_t* weights,
                     int count, std::uint32_t* out);
void vertical_avx2(const std::uint8_t* upper, const std::uint8_t* lower, int weight_y, std::size_t bytes,
                   std::uint16_t* out);
#endif

struct Passes {
    VerticalPass vertical;
    HorizontalPass horizontal;
};

// The passes at each level of the instruction-set chain.
extern const FormChain<Passes> pass_forms;

}  // namespace vcplatform::bilinear
