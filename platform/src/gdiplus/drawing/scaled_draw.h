// One scaled draw of a picture onto a surface, by pixman's bilinear or nearest filter (or a filter with
// parameters), the edges padded, composited source-over; 24-bit pixels bilinearly by the stand-in's own
// rows, to the same bytes, and at their own size by a plain copy. Shared out by destination rows.
//
// The draw's mapping is held in 64-bit 16.16 numbers, so a picture of any size maps exactly; pixman's
// own coordinates are 16.16 in 32 bits, so each part of the draw reads the source through a window over
// the pixels it reaches, small enough for them. A window moves the source by whole pixels, which shifts
// the mapping by a whole number in 16.16: every pixel samples at exactly the point the whole draw would,
// however the draw is split, and a draw whose source fits pixman's range is one window, as pixman alone
// would draw it.
#pragma once

#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "image_memory.h"
#include "raster_view.h"

namespace vcplatform {

// The parameters of a pixman filter that takes them.
struct FilterParameters {
    struct Free {
        void operator()(pixman_fixed_t* values) const { std::free(values); }
    };
    std::unique_ptr<pixman_fixed_t, Free> values;
    int count = 0;
    explicit operator bool() const { return values != nullptr; }
};

// Destination pixel (i, j) of the draw, counted from its box's corner, samples the source at
// (offset_x + scale_x * i, offset_y + scale_y * j) plus the half pixel pixman adds, all 16.16.
struct FixedMapping {
    std::int64_t scale_x = 0, scale_y = 0, offset_x = 0, offset_y = 0;
};

// The mapping of a draw whose pixel centres map to (first_x + step_x * i, first_y + step_y * j) in
// source pixels, rounded to 16.16 as pixman rounds a transform. False when a step is beyond 16.16.
bool fixed_mapping(double step_x, double offset_x, double step_y, double offset_y, FixedMapping& mapping);

class ScaledDraw {
public:
    ScaledDraw(const ImageMemory& source, const ImageMemory& target, const FixedMapping& mapping,
               pixman_filter_t filter, const FilterParameters& parameters, int reach, const PixelBox& box);

    // Draws destination rows [box top + begin, box top + end); false when memory ran out.
    bool band(std::size_t begin, std::size_t end) const;

private:
    struct Window;
    bool window_of(int left, int right, int top, int bottom, Window& window) const;
    bool composite(const Window& window) const;
    bool scale_24(const Window& window) const;
    bool copy_24(int top, int bottom) const;

    const ImageMemory& source_;
    const ImageMemory& target_;
    const FixedMapping mapping_;
    const pixman_filter_t filter_;
    const FilterParameters& parameters_;
    const int reach_;  // source pixels a sample reads beyond its own
    const PixelBox box_;
    int columns_per_window_ = 1;
    int rows_per_window_ = 1;
    bool own_rows_ = false;
    bool own_copy_ = false;
};

}  // namespace vcplatform
