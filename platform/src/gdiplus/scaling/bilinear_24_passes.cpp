// The bilinear passes in scalar form, and the one choice among the forms.
#include "bilinear_24_passes.h"

#include "../../instruction_set.h"

namespace vcplatform::bilinear {

// At most 255 * 128; written as upper * 128 + (lower - upper) * weight_y, which stays in 16
// bits at every step.
void vertical_scalar(const std::uint8_t* upper, const std::uint8_t* lower, int weight_y, std::size_t bytes,
                     std::uint16_t* out) {
    for (std::size_t k = 0; k < bytes; ++k)
        out[k] = static_cast<std::uint16_t>((upper[k] << 7) + (lower[k] - upper[k]) * weight_y);
}

// Horizontal pass: each channel of the left and right columns weighted 128 - weight_x and weight_x, the
// sum shifted down by the fourteen bits of both weights, as pixman truncates it.
void horizontal_scalar(const std::uint16_t* columns, const std::uint32_t* offsets, const std::uint32_t* weights,
                       int count, std::uint32_t* out) {
    for (int i = 0; i < count; ++i) {
        const std::uint16_t* p = columns + offsets[i];
        const std::uint32_t left = weights[i] & 0xffff, right = weights[i] >> 16;
        std::uint32_t pixel = 0xff000000u;
        for (int c = 0; c < 3; ++c) pixel |= ((p[c] * left + p[c + 3] * right) >> 14) << (8 * c);
        out[i] = pixel;
    }
}

constexpr Passes portable{vertical_scalar, horizontal_scalar};
#if defined(__SSE2__)
const FormChain<Passes> pass_forms{portable, {vertical_sse2, horizontal_sse2}, {vertical_avx2, horizontal_sse2}};
#else
const FormChain<Passes> pass_forms{portable, portable, portable};
#endif

}  // namespace vcplatform::bilinear
