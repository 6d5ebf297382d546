// One 8-bit RGB row's filter undone, whichever of PNG's five it is, for the readers of clean image data.
#pragma once

#include <cstring>

#include "png_unfilter.h"

namespace vcplatform::codecs {

// One row's bytes, filtered by `filter` against the row above (all zero above the first), with the given
// forms. False for a filter type PNG does not have.
inline bool unfilter_row(const png_unfilter::Forms& forms, unsigned filter, const BYTE* __restrict in,
                         const BYTE* __restrict prev, BYTE* __restrict out, std::size_t bytes) {
    switch (filter) {
        case 0:
            std::memcpy(out, in, bytes);
            return true;
        case 1:
            forms.sub(in, out, bytes);
            return true;
        case 2:
            forms.up(in, prev, out, bytes);
            return true;
        case 3:
            forms.average(in, prev, out, bytes);
            return true;
        case 4:
            forms.paeth(in, prev, out, bytes);
            return true;
        default:
            return false;
    }
}

}  // namespace vcplatform::codecs
