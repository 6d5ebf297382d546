// PNG's filters for 8-bit RGB rows of three bytes a pixel: in a portable form and in the forms of the
// instruction sets that have them, each in a file of its own. The choice of form is made here, once, when the
// stand-in is compiled; every form writes the same bytes. unfilter_sub, unfilter_up, unfilter_average and
// unfilter_paeth undo the filter of `bytes` bytes of `in` (against the row above, `prev`) into `out`;
// widen_row turns `width` pixels of red, green, blue into blue, green, red, 255, the section's order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "../../raster/raster_types.h"

namespace vcplatform::codecs::png_unfilter {

constexpr std::size_t pixel_bytes = 3;

}  // namespace vcplatform::codecs::png_unfilter

#if defined(__SSE2__)
#include "png_unfilter_sse2.h"
#else
#include "png_unfilter_scalar.h"
#endif
