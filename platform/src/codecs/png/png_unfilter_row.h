// One 8-bit RGB row's filter undone, whichever of PNG's five it is, for the readers of clean image data.
#pragma once

#include <cstring>

#include "png_unfilter.h"

namespace vcplatform::codecs {

// One row's bytes, filtered by `filter` against the row above (all zero above the first). False for a
// filter type PNG does not have.
inline bool unfilter_row(unsigned filter, const BYTE* __restrict in, const BYTE* __restrict prev, BYTE* __restrict out,
                         std::size_t bytes) {
    switch (filter) {
        case 0:
            std::memcpy(out, in, bytes);
            return true;
        case 1:
            png_unfilter::unfilter_sub(in, out, bytes);
            return true;
        case 2:
            png_unfilter::unfilter_up(in, prev, out, bytes);
            return true;
        case 3:
            png_unfilter::unfilter_average(in, prev, out, bytes);
            return true;
        case 4:
            png_unfilter::unfilter_paeth(in, prev, out, bytes);
            return true;
        default:
            return false;
    }
}

}  // namespace vcplatform::codecs
