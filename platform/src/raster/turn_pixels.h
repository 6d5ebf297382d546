// The pixel work of GdipImageRotateFlip: every pixel of a bitmap placed where a rotate-flip type puts it.
#pragma once

#include <cstddef>

#include "../instruction_set.h"
#include "picture.h"

namespace vcplatform {

// Whether the type exchanges width and height (the quarter turns, flipped or not).
inline bool turn_swaps_axes(Turn type) { return (static_cast<int>(type) & 1) != 0; }

// Writes the turned pixels of source into target: top-down rows of target_stride bytes, zero-filled,
// of the turned width and height. Source and target do not overlap. The kernels are those of `level` of the
// instruction-set chain; every level writes the same bytes.
void turn_pixels(const Picture& source, Turn type, BYTE* target, std::size_t target_stride,
                 InstructionSet level = instruction_set());

// Writes the 24-bit pixels of source, placed where the type puts them, as opaque 32-bit pixels: the turn
// and the widening of a DIB section in one pass. target_top is the turned picture's top row; the stride
// from one row to the next is negative for bottom-up memory.
void turn_rgb24_into_rgb32(const Picture& source, Turn type, BYTE* target_top, std::ptrdiff_t target_stride,
                           InstructionSet level = instruction_set());

}  // namespace vcplatform
