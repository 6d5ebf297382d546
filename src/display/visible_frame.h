// The part of the drawing area that a device context can show: what the off-screen frame needs to cover.
#pragma once

#include "Vellumcraft.h"

namespace Vellumcrafting::view {

// Device pixels from (left, top), width by height; `hidden` when the device context can show none of the
// area.
struct VisibleFrame {
    INT left = 0, top = 0, width = 0, height = 0;
    bool hidden = false;
};

// The drawing area (0, 0) to (right, bottom) cut at the right and bottom of the device context's clip box,
// from the area's own top-left corner. An area of no pixels, or a device context whose clip box can't be
// read, is taken whole, as it stands.
VisibleFrame visible_frame(HDC device_context, LONG right, LONG bottom);

// A rectangle of the whole area moved onto the frame, whose top-left corner is the area's (left, top).
inline Gdiplus::Rect on_frame(const Gdiplus::Rect& r, const VisibleFrame& frame) {
    return Gdiplus::Rect(r.X - frame.left, r.Y - frame.top, r.Width, r.Height);
}

}  // namespace Vellumcrafting::view
