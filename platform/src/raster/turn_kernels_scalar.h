// The turn's kernels where no SIMD form is chosen: a pixel at a time. Included by turn_kernels.h alone.
#pragma once

namespace vcplatform::turn_kernels {

constexpr bool has_squares = false;

template <std::size_t S, std::size_t T, bool>
void turn_square_of_four(const TurnSpot& spot) {
    turn_square_exactly<S, T>(spot, 4, 4);
}

template <std::size_t S, std::size_t T>
void turn_run_of_four(const BYTE* from, BYTE* to, std::ptrdiff_t step_x) {
    for (std::ptrdiff_t i = 0; i < 4; ++i) put_pixel<S, T>(to + i * step_x, from + static_cast<std::ptrdiff_t>(S) * i);
}

inline void finish_streaming() {}
}  // namespace vcplatform::turn_kernels
