// Rendering: the background bands, the zoomed and scrolled page and the shade outside the template are
// composed on an off-screen bitmap, which then reaches the device context in one draw.
#include "../frame/page_bitmap_info.h"
#include "Vellumcraft.h"
#include "view_bands.h"

namespace Vellumcrafting {
namespace {

// A COLORREF (0x00BBGGRR, the top byte ignored) as opaque ARGB.
Gdiplus::ARGB opaque_argb(DWORD colour) {
    const DWORD red = colour & 0xffu, green = (colour >> 8) & 0xffu, blue = (colour >> 16) & 0xffu;
    return 0xff000000u | (red << 16) | (green << 8) | blue;
}

}  // namespace

int CVellumcraft::display_image(HDC device_context, DWORD background, Gdiplus::Color shade) const {
    if (!image_DIB) return status_null_pointer;
    const view::Placement placement{display_rect, scroll_pos, device_rect, template_rect};

    // Declared in the order of creation, so that leaving the scope releases them in reverse: page bitmap,
    // off-screen surface, off-screen bitmap, brush, window surface.
    Gdiplus::Graphics window(device_context);
    Gdiplus::SolidBrush brush(Gdiplus::Color(opaque_argb(background)));
    Gdiplus::Bitmap offscreen(device_rect.right, device_rect.bottom, &window);
    Gdiplus::Graphics composer(&offscreen);
    PageBitmapInfo info(DIB_header);

    const view::Bands around_page = view::background_bands(placement);
    composer.FillRectangles(&brush, around_page.data(), static_cast<INT>(around_page.size()));

    Gdiplus::Bitmap page(info.info(), page_pixels(image_DIB));
    const Gdiplus::Rect at = view::page_rectangle(placement);
    if (composer.DrawImage(&page, at.X, at.Y, at.Width, at.Height) != Gdiplus::Ok) return status_draw_failed;

    brush.SetColor(shade);
    const view::Bands around_template = view::shade_bands(placement);
    composer.FillRectangles(&brush, around_template.data(), static_cast<INT>(around_template.size()));

    if (window.DrawImage(&offscreen, 0, 0) != Gdiplus::Ok) return status_draw_failed;
    return status_ok;
}

}  // namespace Vellumcrafting
