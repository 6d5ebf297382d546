// The view's arithmetic on plain values: layout, zoom, point mapping and scroll positions. Coordinates are
// 32-bit and wrap; the operations on the image object apply these to its members.
#pragma once

#include <cmath>

#include "Vellumcraft.h"

namespace Vellumcrafting::view {

// 32-bit sums and differences that wrap instead of overflowing.
inline LONG wrap_add(LONG a, LONG b) { return static_cast<LONG>(static_cast<UINT32>(a) + static_cast<UINT32>(b)); }
inline LONG wrap_sub(LONG a, LONG b) { return static_cast<LONG>(static_cast<UINT32>(a) - static_cast<UINT32>(b)); }

// A double truncated toward zero, keeping the low 32 bits of the integer; 0 for a value that is not finite.
inline LONG truncate_low_32(double value) {
    if (!std::isfinite(value)) return 0;
    double wrapped = std::fmod(std::trunc(value), 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    return static_cast<LONG>(static_cast<UINT32>(wrapped));
}

// Where the page extent `image` (inclusive) lies in the area `device` at `zoom` percent, in layout coordinates.
RECT lay_out(const RECT& image, const RECT& device, UINT zoom);

// The zoom at which a width of `rect_width` device pixels at `zoom` would span `area_width`.
// Answers status_zoom_undefined (and 0) when either width is 0.
int describe_zoom(LONG rect_width, LONG area_width, UINT zoom, UINT& result);

// One coordinate between device and image space; `origin` is the display rectangle's edge on that axis.
LONG device_to_image(LONG device, LONG scroll, LONG origin, UINT zoom);
LONG image_to_device(LONG image, LONG scroll, LONG origin, UINT zoom);

// The scroll position that brings `point`, measured from the page's edge `origin`, to the middle of `extent`.
LONG centring_scroll(LONG origin, LONG point, LONG extent);

// Bounds a scroll position below by 0 (signed) and above by `limit` (unsigned).
void clamp_position(LONG& position, UINT limit);

// One scroll-bar request on one axis whose position is `position` and page extent `extent`; `reported`
// carries the thumb-track value in and the new position out.
void scroll_request(UINT request, LONG& position, LONG extent, UINT& reported, UINT limit);

}  // namespace Vellumcrafting::view
