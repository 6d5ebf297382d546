#include "visible_frame.h"

#include <algorithm>

namespace Vellumcrafting::view {

VisibleFrame visible_frame(HDC device_context, LONG right, LONG bottom) {
    VisibleFrame frame{0, 0, static_cast<INT>(right), static_cast<INT>(bottom), false};
    RECT clip{};
    if (right <= 0 || bottom <= 0 || GetClipBox(device_context, &clip) == RGN_ERROR) return frame;
    const LONG end_x = std::min(right, clip.right), end_y = std::min(bottom, clip.bottom);
    if (end_x <= std::max<LONG>(0, clip.left) || end_y <= std::max<LONG>(0, clip.top)) {
        frame.hidden = true;
        return frame;
    }
    // The frame keeps the area's top-left corner: every rectangle is drawn where a frame of the whole area
    // has it, so that GDI+ resamples and fills the pixels the clip box shows exactly as it would there.
    frame.width = static_cast<INT>(end_x);
    frame.height = static_cast<INT>(end_y);
    return frame;
}

}  // namespace Vellumcrafting::view
