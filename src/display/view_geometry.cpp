// View geometry: the page laid out in the drawing area at the zoom, and points mapped between device
// and image coordinates.
#include "../frame/failure_record.h"
#include "Vellumcraft.h"
#include "view_arithmetic.h"

namespace Vellumcrafting {
namespace view {
namespace {

// The zoomed extent of an inclusive span: the product wraps in unsigned 32 bits, the quotient truncates.
UINT zoomed(LONG low, LONG high, UINT zoom) {
    return static_cast<UINT>(static_cast<UINT32>(wrap_sub(high, low)) * zoom) / 100u;
}

// The edge of the zoomed span: half the margin when it is positive, else the area's own edge. The margin
// counts from 0, not from the area's edge.
LONG placed_edge(LONG area_low, LONG area_high, UINT zoomed_extent) {
    LONG margin = wrap_sub(wrap_sub(area_high, area_low), static_cast<LONG>(zoomed_extent)) / 2;
    return margin > 0 ? margin : area_low;
}

// 100 / zoom, the image pixels per device pixel.
double image_per_device(UINT zoom) { return 100.0 / static_cast<double>(zoom); }

}  // namespace

RECT lay_out(const RECT& image, const RECT& device, UINT zoom) {
    const UINT width = zoomed(image.left, image.right, zoom);
    const UINT height = zoomed(image.top, image.bottom, zoom);
    RECT display;
    display.left = placed_edge(device.left, device.right, width);
    display.top = placed_edge(device.top, device.bottom, height);
    display.right = wrap_add(display.left, static_cast<LONG>(width));
    display.bottom = wrap_add(display.top, static_cast<LONG>(height));
    return display;
}

int describe_zoom(LONG rect_width, LONG area_width, UINT zoom, UINT& result) {
    if (rect_width == 0 || area_width == 0) {
        result = 0;
        return status_zoom_undefined;
    }
    const double ratio = static_cast<double>(rect_width) / static_cast<double>(area_width);
    result = static_cast<UINT>(truncate_low_32(static_cast<double>(zoom) / ratio + 0.5));
    return status_ok;
}

LONG device_to_image(LONG device, LONG scroll, LONG origin, UINT zoom) {
    const LONG layout_offset = wrap_sub(wrap_add(device, scroll), origin);
    return truncate_low_32(static_cast<double>(layout_offset) * image_per_device(zoom));
}

LONG image_to_device(LONG image, LONG scroll, LONG origin, UINT zoom) {
    const LONG offset = truncate_low_32(static_cast<double>(image) / image_per_device(zoom));
    return wrap_add(wrap_sub(offset, scroll), origin);
}

}  // namespace view

void CVellumcraft::relayout() {
    display_rect = view::lay_out(image_rect, device_rect, display_zoom);
    template_rect = display_rect;
}

void CVellumcraft::device_rect_set(RECT rect) {
    device_rect = rect;
    relayout();
}

void CVellumcraft::device_rect_get(RECT& rect) const { rect = display_rect; }

void CVellumcraft::display_zoom_set(UINT zoom) {
    if (zoom == 0) return;
    display_zoom = zoom;
    relayout();
}

int CVellumcraft::display_zoom_describe(RECT rect, UINT& zoom) const {
    return failure::settle(view::describe_zoom(view::wrap_sub(rect.right, rect.left),
                                               view::wrap_sub(device_rect.right, device_rect.left), display_zoom,
                                               zoom));
}

void CVellumcraft::set_template_rect(RECT rect) {
    POINT top_left{rect.left, rect.top};
    display_image_to_device(top_left);
    POINT bottom_right{rect.right, rect.bottom};
    display_image_to_device(bottom_right);
    template_rect = {top_left.x, top_left.y, bottom_right.x, bottom_right.y};
}

void CVellumcraft::display_device_to_image(POINT& point) const {
    point.y = view::device_to_image(point.y, scroll_pos.y, display_rect.top, display_zoom);
    point.x = view::device_to_image(point.x, scroll_pos.x, display_rect.left, display_zoom);
}

void CVellumcraft::display_image_to_device(POINT& point) const {
    point.y = view::image_to_device(point.y, scroll_pos.y, display_rect.top, display_zoom);
    point.x = view::image_to_device(point.x, scroll_pos.x, display_rect.left, display_zoom);
}

}  // namespace Vellumcrafting
