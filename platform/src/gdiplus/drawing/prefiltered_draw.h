// A shrink drawn with the prefilter of InterpolationModeHighQualityBilinear, by the stand-in's own rows
// where the pixels allow: opaque 24- and 32-bit sources onto 24- and 32-bit targets. Shared out by
// destination rows.
#pragma once

#include <cstddef>

#include "../scaling/prefiltered_scale.h"
#include "image_memory.h"
#include "raster_view.h"

namespace vcplatform {

class PrefilteredDraw {
public:
    // Destination pixel (box left + i, box top + j) has its centre at source (first_x + step_x * i,
    // first_y + step_y * j).
    PrefilteredDraw(const ImageMemory& source, const ImageMemory& target, double first_x, double step_x, double first_y,
                    double step_y, const PixelBox& box);

    // Whether the own rows draw it; if not, pixman's separable convolution must.
    bool own_rows() const { return own_rows_; }

    // Destination rows a band should hold at least, for the work to be worth handing to another thread.
    std::size_t band_rows() const;

    // Draws destination rows [box top + begin, box top + end); false when memory ran out.
    bool band(std::size_t begin, std::size_t end) const;

private:
    const ImageMemory& source_;
    const ImageMemory& target_;
    const PixelBox box_;
    PrefilteredScale scale_;
    bool own_rows_ = false;
};

}  // namespace vcplatform
