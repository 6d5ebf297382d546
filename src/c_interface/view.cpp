// The C interface to the view: geometry, scrolling and rendering, each one member call.
#include "c_call.h"

using vccinterface::plain_call;
using vccinterface::status_call;
using Vellumcrafting::CVellumcraft;

// The rectangle comes by value, so the handle is the one pointer to check; with a null handle the
// call does nothing.
void VELLUMCRAFT_CALL vellumcraft_device_rect_set(vellumcraft_image* image, RECT rect) {
    plain_call(image, [&](CVellumcraft& object) { object.device_rect_set(rect); });
}

void VELLUMCRAFT_CALL vellumcraft_device_rect_get(const vellumcraft_image* image, RECT* rect) {
    plain_call(
        image, [&](const CVellumcraft& object) { object.device_rect_get(*rect); }, rect);
}

void VELLUMCRAFT_CALL vellumcraft_display_zoom_set(vellumcraft_image* image, UINT zoom) {
    plain_call(image, [&](CVellumcraft& object) { object.display_zoom_set(zoom); });
}

// The zoom is a result only; when a null handle is refused it is left unwritten.
int VELLUMCRAFT_CALL vellumcraft_display_zoom_describe(const vellumcraft_image* image, RECT rect, UINT* zoom) {
    return status_call(
        image, [&](const CVellumcraft& object) { return object.display_zoom_describe(rect, *zoom); }, zoom);
}

void VELLUMCRAFT_CALL vellumcraft_set_template_rect(vellumcraft_image* image, RECT rect) {
    plain_call(image, [&](CVellumcraft& object) { object.set_template_rect(rect); });
}

// The point is both input and result, converted in place. With a null handle it comes back
// unconverted, and no status tells the caller so.
void VELLUMCRAFT_CALL vellumcraft_display_device_to_image(const vellumcraft_image* image, POINT* point) {
    plain_call(
        image, [&](const CVellumcraft& object) { object.display_device_to_image(*point); }, point);
}

void VELLUMCRAFT_CALL vellumcraft_display_image_to_device(const vellumcraft_image* image, POINT* point) {
    plain_call(
        image, [&](const CVellumcraft& object) { object.display_image_to_device(*point); }, point);
}

// The vertical position comes before the horizontal one. Both places must be given: if either is
// null, the view does not scroll either.
void VELLUMCRAFT_CALL vellumcraft_display_scroll_area_set(vellumcraft_image* image, POINT point, UINT* vertical,
                                                          UINT* horizontal) {
    plain_call(
        image, [&](CVellumcraft& object) { object.display_scroll_area_set(point, *vertical, *horizontal); }, vertical,
        horizontal);
}

// The position is read only for SB_THUMBTRACK, where it carries the thumb's place in; for a valid
// bar it carries the resulting position out, whatever the request.
int VELLUMCRAFT_CALL vellumcraft_display_scroll_image(vellumcraft_image* image, INT bar, UINT request, UINT* position,
                                                      UINT limit) {
    return status_call(
        image, [&](CVellumcraft& object) { return object.display_scroll_image(bar, request, *position, limit); },
        position);
}

int VELLUMCRAFT_CALL vellumcraft_get_scroll_pos(const vellumcraft_image* image, INT bar, INT* position) {
    return status_call(
        image, [&](const CVellumcraft& object) { return object.get_scroll_pos(bar, *position); }, position);
}

// The two colours are laid out differently: opaque red is 0x000000FF as the background, a
// COLORREF, but 0xFFFF0000 as the shade, an ARGB value whose top byte is its opacity. An object
// without a page answers status_null_pointer, the same status as a null handle.
int VELLUMCRAFT_CALL vellumcraft_display_image(const vellumcraft_image* image, HDC device_context, DWORD background,
                                               DWORD shade) {
    return status_call(image, [&](const CVellumcraft& object) {
        return object.display_image(device_context, background, Gdiplus::Color(static_cast<Gdiplus::ARGB>(shade)));
    });
}
