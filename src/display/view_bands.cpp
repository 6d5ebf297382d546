// The band rectangles of the rendered view, in the 32-bit arithmetic of the view (wrapping, never trapping).
#include "view_bands.h"

#include "view_arithmetic.h"

namespace Vellumcrafting::view {

Gdiplus::Rect page_rectangle(const Placement& p) {
    return {wrap_sub(p.display.left, p.scroll.x), wrap_sub(p.display.top, p.scroll.y),
            wrap_sub(p.display.right, p.display.left), wrap_sub(p.display.bottom, p.display.top)};
}

Bands background_bands(const Placement& p) {
    const Gdiplus::Rect page = page_rectangle(p);
    const LONG page_right = wrap_sub(p.display.right, p.scroll.x);
    const LONG page_bottom = wrap_sub(p.display.bottom, p.scroll.y);
    return {{
        {page.X, 0, page.Width, page.Y},
        {0, 0, page.X, p.area.bottom},
        {page_right, 0, wrap_sub(p.area.right, page_right), p.area.bottom},
        {page.X, page_bottom, page.Width, wrap_sub(p.area.bottom, page_bottom)},
    }};
}

Bands shade_bands(const Placement& p) {
    const Gdiplus::Rect page = page_rectangle(p);
    const RECT& t = p.template_;
    const LONG rows = wrap_sub(t.bottom, t.top);
    return {{
        {page.X, page.Y, page.Width, wrap_sub(t.top, page.Y)},
        {page.X, t.top, wrap_sub(t.left, page.X), rows},
        {t.right, t.top, wrap_sub(wrap_sub(p.display.right, t.right), p.scroll.x), rows},
        {page.X, t.bottom, page.Width, wrap_sub(wrap_sub(p.display.bottom, t.bottom), p.scroll.y)},
    }};
}

}  // namespace Vellumcrafting::view
