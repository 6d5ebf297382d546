// The band rectangles of the rendered view, in the 32-bit arithmetic of the view (wrapping, never trapping).
#include "view_bands.h"

#include <algorithm>
#include <cstdint>

#include "view_arithmetic.h"

namespace Vellumcrafting::view {
namespace {

// A span [low, high) on one axis, wide enough that clamping one 32-bit span to another never overflows.
struct Span {
    std::int64_t low, high;
};

// Narrows a coordinate that fits 32 bits once wrapped, as the view's arithmetic does.
INT narrow(std::int64_t value) { return static_cast<INT>(static_cast<UINT32>(static_cast<std::uint64_t>(value))); }

Gdiplus::Rect rect_of(const Span& x, const Span& y) {
    return {narrow(x.low), narrow(y.low), narrow(x.high - x.low), narrow(y.high - y.low)};
}

// The page's span on one axis, and the template's inclusive extent cut down to it: low <= cut.low <=
// cut.high <= high, so that the parts before, within and after the cut partition the page's span.
struct Cut {
    Span page, inside;
};

Cut cut(INT page_origin, INT page_extent, LONG template_first, LONG template_last) {
    const std::int64_t low = page_origin, high = low + std::max<INT>(page_extent, 0);
    const std::int64_t inside_low = std::clamp<std::int64_t>(template_first, low, high);
    const std::int64_t inside_high = std::clamp<std::int64_t>(std::int64_t(template_last) + 1, inside_low, high);
    return {{low, high}, {inside_low, inside_high}};
}

}  // namespace

Gdiplus::Rect page_rectangle(const Placement& p) {
    return {wrap_sub(p.display.left, p.scroll.x), wrap_sub(p.display.top, p.scroll.y),
            wrap_add(wrap_sub(p.display.right, p.display.left), 1),
            wrap_add(wrap_sub(p.display.bottom, p.display.top), 1)};
}

Bands background_bands(const Placement& p) {
    const Gdiplus::Rect page = page_rectangle(p);
    // The first column and row past the page's last ones.
    const LONG after_right = wrap_add(page.X, page.Width);
    const LONG after_bottom = wrap_add(page.Y, page.Height);
    return {{
        {page.X, 0, page.Width, page.Y},
        {0, 0, page.X, p.area.bottom},
        {after_right, 0, wrap_sub(p.area.right, after_right), p.area.bottom},
        {page.X, after_bottom, page.Width, wrap_sub(p.area.bottom, after_bottom)},
    }};
}

Bands shade_bands(const Placement& p) {
    const Gdiplus::Rect page = page_rectangle(p);
    const RECT& t = p.template_;
    const Cut x = cut(page.X, page.Width, t.left, t.right);
    const Cut y = cut(page.Y, page.Height, t.top, t.bottom);
    return {{
        rect_of(x.page, {y.page.low, y.inside.low}),
        rect_of({x.page.low, x.inside.low}, y.inside),
        rect_of({x.inside.high, x.page.high}, y.inside),
        rect_of(x.page, {y.inside.high, y.page.high}),
    }};
}

}  // namespace Vellumcrafting::view
