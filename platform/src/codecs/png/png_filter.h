// PNG row filtering with libpng's adaptive choice, for encoders that compress the filtered rows
// themselves: each of the five filters is scored by the sum of its bytes read as signed magnitudes, and
// the lowest score wins, the earlier filter on a tie (none, sub, up, average, Paeth).
#pragma once

#include <cstddef>

#include "vcplatform/windows.h"

namespace vcplatform {

// Writes the filter type byte and the filtered bytes of one row (row_bytes + 1 in all) to out. above is the
// unfiltered row before it, all zero for the first row; bpp is the bytes a pixel takes (3 or 4). A row that
// must decode without the row above (the first of a piece that stands alone) chooses only between none and
// sub, and its `above` is not read.
void filter_png_row(const BYTE* row, const BYTE* above, std::size_t row_bytes, std::size_t bpp, BYTE* out);
void filter_png_row_alone(const BYTE* row, std::size_t row_bytes, std::size_t bpp, BYTE* out);

}  // namespace vcplatform
