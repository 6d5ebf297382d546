// PNG's filters for 8-bit RGB rows of three bytes a pixel: in a portable form and in the forms of the
// instruction sets that have them, each in a file of its own (png_unfilter_scalar.h, png_unfilter_sse2.h),
// reached through the instruction-set chain; every form writes the same bytes. sub, up, average and paeth
// undo the filter of `bytes` bytes of `in` (against the row above, `prev`) into `out`; widen turns `width`
// pixels of red, green, blue into blue, green, red, 255, the section's order.
#pragma once

#include <cstddef>

#include "../../instruction_set.h"
#include "../../raster/raster_types.h"

namespace vcplatform::codecs::png_unfilter {

constexpr std::size_t pixel_bytes = 3;

struct Forms {
    void (*sub)(const BYTE* in, BYTE* out, std::size_t bytes);
    void (*up)(const BYTE* in, const BYTE* prev, BYTE* out, std::size_t bytes);
    void (*average)(const BYTE* in, const BYTE* prev, BYTE* out, std::size_t bytes);
    void (*paeth)(const BYTE* in, const BYTE* prev, BYTE* out, std::size_t bytes);
    void (*widen)(const BYTE* rgb, BYTE* bgrx, std::size_t width);
};

// The forms at each level of the chain.
extern const FormChain<Forms> unfilter_forms;

}  // namespace vcplatform::codecs::png_unfilter
