// The turn's kernels in their portable form: a pixel at a time. Included by turn_kernels.h alone.
#pragma once

namespace vcplatform::turn_kernels {

struct PortableKernels {
    static constexpr bool has_squares = false;

    template <std::size_t S, std::size_t T, bool>
    static void square_of_four(const TurnSpot& spot) {
        turn_square_exactly<S, T>(spot, 4, 4);
    }

    template <std::size_t S, std::size_t T>
    static void run_of_four(const BYTE* from, BYTE* to, std::ptrdiff_t step_x) {
        for (std::ptrdiff_t i = 0; i < 4; ++i)
            put_pixel<S, T>(to + i * step_x, from + static_cast<std::ptrdiff_t>(S) * i);
    }

    static void finish_streaming() {}
};

}  // namespace vcplatform::turn_kernels
