// Scrolling: the view's offset into the layout, driven by scroll-bar requests or centred on a point.
#include "../frame/failure_record.h"
#include "Vellumcraft.h"
#include "view_arithmetic.h"

namespace Vellumcrafting {
namespace view {

// With origin 10, point 500 and extent 300 this gives 510 - 150 = 360, which puts the point
// mid-view. The result isn't clamped: point 50 gives -90.
LONG centring_scroll(LONG origin, LONG point, LONG extent) { return wrap_sub(wrap_add(origin, point), extent / 2); }

void clamp_position(LONG& position, UINT limit) {
    // The negative test has to come first: cast to UINT, -1 would become 4294967295, exceed the
    // limit and jump to the far end instead of 0.
    if (position < 0) position = 0;
    if (static_cast<UINT>(position) > limit) position = static_cast<LONG>(limit);
}

// The caller's reported value is read for SB_THUMBTRACK alone, but it is overwritten with the
// resulting position for every request.
void scroll_request(UINT request, LONG& position, LONG extent, UINT& reported, UINT limit) {
    bool clamped = true;
    switch (request) {
        case SB_LINEUP:
            position = wrap_sub(position, 1);
            break;
        case SB_LINEDOWN:
            position = wrap_add(position, 1);
            break;
        case SB_PAGEUP:
            // A page is the view's whole extent, so no strip of the old view stays visible.
            position = wrap_sub(position, extent);
            break;
        case SB_PAGEDOWN:
            position = wrap_add(position, extent);
            break;
        case SB_THUMBTRACK:
            position = static_cast<LONG>(reported);
            break;
        case SB_TOP:
            position = 0;
            clamped = false;
            break;
        case SB_BOTTOM:
            position = static_cast<LONG>(limit);
            clamped = false;
            break;
        default:
            // Without a clamp, a request that moves nothing really leaves the offset alone, even
            // one that centring has put outside 0 to limit.
            clamped = false;
            break;  // SB_THUMBPOSITION, SB_ENDSCROLL and above move nothing
    }
    // At position 90 with extent 30 and limit 100, a page down reaches 120 and is brought back to
    // 100.
    if (clamped) clamp_position(position, limit);
    reported = static_cast<UINT>(position);
}

}  // namespace view

// Centres the view on a point given relative to the layout's top left corner. The results come
// back vertical first, then horizontal.
void CVellumcraft::display_scroll_area_set(POINT point, UINT& vertical, UINT& horizontal) {
    scroll_pos.x =
        view::centring_scroll(display_rect.left, point.x, view::wrap_sub(device_rect.right, device_rect.left));
    scroll_pos.y =
        view::centring_scroll(display_rect.top, point.y, view::wrap_sub(device_rect.bottom, device_rect.top));
    vertical = static_cast<UINT>(scroll_pos.y);
    horizontal = static_cast<UINT>(scroll_pos.x);
}

// The position carries the thumb's place in and the new offset out. An unknown bar changes neither
// it nor the view.
int CVellumcraft::display_scroll_image(INT bar, UINT request, UINT& position, UINT limit) {
    switch (bar) {
        case SB_HORZ:
            scroll_horizontal(request, position, limit);
            return status_ok;
        case SB_VERT:
            scroll_vertical(request, position, limit);
            return status_ok;
        default:
            return failure::settle(status_bad_scroll_bar);
    }
}

// The device rectangle's width serves as the page step here, its height in the vertical twin.
void CVellumcraft::scroll_horizontal(UINT request, UINT& position, UINT limit) {
    view::scroll_request(request, scroll_pos.x, view::wrap_sub(device_rect.right, device_rect.left), position, limit);
}

void CVellumcraft::scroll_vertical(UINT request, UINT& position, UINT limit) {
    view::scroll_request(request, scroll_pos.y, view::wrap_sub(device_rect.bottom, device_rect.top), position, limit);
}

// The offset is returned signed, so a negative one left by centring is visible as such. A refused
// bar leaves the caller's value untouched.
int CVellumcraft::get_scroll_pos(INT bar, INT& position) const {
    switch (bar) {
        case SB_HORZ:
            position = scroll_pos.x;
            return status_ok;
        case SB_VERT:
            position = scroll_pos.y;
            return status_ok;
        default:
            return failure::settle(status_bad_scroll_bar);
    }
}

}  // namespace Vellumcrafting
