#include "visible_frame.h"

#include <algorithm>

namespace Vellumcrafting::view {

VisibleFrame visible_frame(HDC device_context, LONG right, LONG bottom) {
    VisibleFrame frame{0, 0, static_cast<INT>(right), static_cast<INT>(bottom), false};
    RECT clip{};
    if (right <= 0 || bottom <= 0 || GetClipBox(device_context, &clip) == RGN_ERROR) return frame;
    const LONG left = std::max<LONG>(0, clip.left), top = std::max<LONG>(0, clip.top);
    const LONG end_x = std::min(right, clip.right), end_y = std::min(bottom, clip.bottom);
    if (end_x <= left || end_y <= top) {
        frame.hidden = true;
        return frame;
    }
    return VisibleFrame{static_cast<INT>(left), static_cast<INT>(top), static_cast<INT>(end_x - left),
                        static_cast<INT>(end_y - top), false};
}

}  // namespace Vellumcrafting::view
