// The reference page draw of the display benchmarks: the page's pixels scaled bilinearly by pixman onto the
// part of the frame where the laid-out page lies, with the edges padded as GDI+ pads them.
#pragma once

#include <pixman.h>

#include <algorithm>

#include "display_scenes.h"

namespace vcbench {

// The part of the frame the page covers, right and bottom exclusive.
struct FrameBox {
    int x0, y0, x1, y1;
};

// Sets the source's scaling for a page placed at `at` in the frame and answers the box to composite.
inline FrameBox scale_page_onto_frame(pixman_image_t* source, const Gdiplus::Rect& at) {
    const FrameBox box{std::max(at.X, 0), std::max(at.Y, 0), std::min(at.X + at.Width, view_width),
                       std::min(at.Y + at.Height, view_height)};
    pixman_f_transform_t m;
    pixman_f_transform_init_identity(&m);
    m.m[0][0] = double(page_width) / at.Width;
    m.m[1][1] = double(page_height) / at.Height;
    m.m[0][2] = (box.x0 - at.X) * m.m[0][0];
    m.m[1][2] = (box.y0 - at.Y) * m.m[1][1];
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &m);
    pixman_image_set_transform(source, &t);
    pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    return box;
}

inline void composite_page(pixman_image_t* source, pixman_image_t* frame, const FrameBox& box) {
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, frame, 0, 0, 0, 0, box.x0, box.y0, box.x1 - box.x0,
                             box.y1 - box.y0);
}

}  // namespace vcbench
