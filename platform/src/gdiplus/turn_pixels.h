// The pixel work of GdipImageRotateFlip: every pixel of a bitmap placed where a rotate-flip type puts it.
#pragma once

#include <cstddef>

#include "bitmap_object.h"

namespace vcplatform {

// Whether the type exchanges width and height (the quarter turns, flipped or not).
inline bool turn_swaps_axes(Gdiplus::RotateFlipType type) { return (static_cast<int>(type) & 1) != 0; }

// Writes the turned pixels of source into target: top-down rows of target_stride bytes, zero-filled,
// of the turned width and height. Source and target do not overlap.
void turn_pixels(const BitmapObject& source, Gdiplus::RotateFlipType type, BYTE* target, std::size_t target_stride);

}  // namespace vcplatform
