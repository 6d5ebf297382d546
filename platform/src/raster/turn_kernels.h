// The kernels of a turn: up to four by four pixels moved at once, in a portable form and in the forms of
// the instruction sets that have them, each in a file of its own and each a type (PortableKernels,
// Sse2Kernels) that the turn is compiled for; with_kernels runs a turn with the form of a level of the
// instruction-set chain. Every form writes the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../instruction_set.h"
#include "raster_types.h"

namespace vcplatform::turn_kernels {

// Up to four by four source pixels, from at the top left, and where the top left one lands.
struct TurnSpot {
    const BYTE* from;
    std::ptrdiff_t source_stride;
    BYTE* to;
    std::ptrdiff_t step_x, step_y;
};

inline void put_opaque(BYTE* to, const BYTE* from) {
    const std::uint32_t value = static_cast<std::uint32_t>(from[0]) | (static_cast<std::uint32_t>(from[1]) << 8) |
                                (static_cast<std::uint32_t>(from[2]) << 16) | 0xff000000u;
    std::memcpy(to, &value, sizeof value);
}

// One pixel of S source bytes written as T target bytes: moved as it is, or (3 into 4) made opaque.
template <std::size_t S, std::size_t T>
inline void put_pixel(BYTE* to, const BYTE* from) {
    if constexpr (S == T)
        std::memcpy(to, from, S);
    else
        put_opaque(to, from);
}

template <std::size_t S, std::size_t T>
void turn_square_exactly(const TurnSpot& spot, std::ptrdiff_t columns, std::ptrdiff_t rows) {
    for (std::ptrdiff_t r = 0; r < rows; ++r)
        for (std::ptrdiff_t c = 0; c < columns; ++c)
            put_pixel<S, T>(spot.to + c * spot.step_x + r * spot.step_y,
                            spot.from + r * spot.source_stride + static_cast<std::ptrdiff_t>(S) * c);
}

}  // namespace vcplatform::turn_kernels

#include "turn_kernels_scalar.h"
#if defined(__SSE2__)
#include "turn_kernels_sse2.h"
#endif

namespace vcplatform::turn_kernels {

// Calls turn(kernels) with the kernels of the level (those of the level below where it has none of its own).
template <class Turn>
void with_kernels(InstructionSet level, Turn&& turn) {
#if defined(__SSE2__)
    if (level != InstructionSet::portable) {
        turn(Sse2Kernels{});
        return;
    }
#endif
    (void)level;
    turn(PortableKernels{});
}

}  // namespace vcplatform::turn_kernels
