// Rendering: the background, the zoomed and scrolled page and the shade outside the template are composed
// on an off-screen bitmap, which then reaches the device context in one draw. The bitmap reaches no further
// right and down than the device context's clip box, so that a drawing area far larger than the target
// costs no more than the target: what lands inside the clip box is what a frame of the whole area would
// give there.
#include <array>
#include <cstdint>

#include "../frame/failure_record.h"
#include "../frame/page_bitmap_info.h"
#include "Vellumcraft.h"
#include "view_bands.h"
#include "visible_frame.h"

namespace Vellumcrafting {
namespace {

// A COLORREF (0x00BBGGRR, the top byte ignored) as opaque ARGB.
Gdiplus::ARGB opaque_argb(DWORD colour) {
    const DWORD red = colour & 0xffu, green = (colour >> 8) & 0xffu, blue = (colour >> 16) & 0xffu;
    return 0xff000000u | (red << 16) | (green << 8) | blue;
}

// How the page is resampled when drawn into `drawn` from `width` x `height` pixels. A shrink on either axis
// is prefiltered, so that every page pixel counts and one-pixel strokes survive; a draw at the page's own
// size takes each device pixel from its own page pixel; an enlargement is bilinear, GDI+'s default.
Gdiplus::InterpolationMode page_interpolation(const Gdiplus::Rect& drawn, UINT width, UINT height) {
    const std::int64_t across = drawn.Width < 0 ? -std::int64_t(drawn.Width) : drawn.Width;
    const std::int64_t down = drawn.Height < 0 ? -std::int64_t(drawn.Height) : drawn.Height;
    if (across < width || down < height) return Gdiplus::InterpolationModeHighQualityBilinear;
    if (across == width && down == height) return Gdiplus::InterpolationModeNearestNeighbor;
    return Gdiplus::InterpolationModeBilinear;
}

// Draws the whole page into `at`. Pixel centres lie at half-pixel offsets, so that the page's pixel grid
// lies on the device's and a draw at the page's own size is exact; the page is read beyond its edges as
// mirrored, so that its edge pixels are filtered from page pixels alone rather than faded into
// transparency. The surface's defaults come back afterwards: the fills keep GDI+'s own pixel rules.
Gdiplus::Status draw_page(Gdiplus::Graphics& composer, Gdiplus::Bitmap& page, const Gdiplus::Rect& at) {
    const UINT width = page.GetWidth(), height = page.GetHeight();
    Gdiplus::ImageAttributes edges;
    edges.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    composer.SetInterpolationMode(page_interpolation(at, width, height));
    composer.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    const Gdiplus::Status drawn = composer.DrawImage(&page, at, 0, 0, static_cast<INT>(width), static_cast<INT>(height),
                                                     Gdiplus::UnitPixel, &edges);
    composer.SetPixelOffsetMode(Gdiplus::PixelOffsetModeDefault);
    composer.SetInterpolationMode(Gdiplus::InterpolationModeDefault);
    return drawn;
}

}  // namespace

int CVellumcraft::display_image(HDC device_context, DWORD background, Gdiplus::Color shade) const {
    if (!image_DIB) return failure::settle(status_null_pointer);
    const view::Placement placement{display_rect, scroll_pos, device_rect, template_rect};
    SetLastError(0);

    const view::VisibleFrame frame = view::visible_frame(device_context, device_rect.right, device_rect.bottom);
    if (frame.hidden) return status_ok;  // nothing of the drawing area can show

    // Declared in the order of creation, so that leaving the scope releases them in reverse: page bitmap,
    // off-screen surface, off-screen bitmap, brush, window surface.
    Gdiplus::Graphics window(device_context);
    Gdiplus::SolidBrush brush(Gdiplus::Color(opaque_argb(background)));
    Gdiplus::Bitmap offscreen(frame.width, frame.height, &window);
    Gdiplus::Graphics composer(&offscreen);
    PageBitmapInfo info(DIB_header);

    // The background also goes beneath the page: whatever a draw leaves at the page's edges (GDI+ may leave
    // an edge column untouched or partly transparent) is then background, and the frame is opaque
    // everywhere, never showing the window's old contents.
    const Gdiplus::Rect at = view::on_frame(view::page_rectangle(placement), frame);
    const view::Bands around_page = view::background_bands(placement);
    const std::array<Gdiplus::Rect, 5> backdrop{
        view::on_frame(around_page[0], frame), view::on_frame(around_page[1], frame),
        view::on_frame(around_page[2], frame), view::on_frame(around_page[3], frame), at};
    composer.FillRectangles(&brush, backdrop.data(), static_cast<INT>(backdrop.size()));

    Gdiplus::Bitmap page(info.info(), page_pixels(image_DIB));
    const Gdiplus::Status drawn = draw_page(composer, page, at);
    if (drawn != Gdiplus::Ok) {
        failure::note_gdiplus(drawn);
        return failure::settle(status_draw_failed);
    }

    brush.SetColor(shade);
    view::Bands around_template = view::shade_bands(placement);
    for (Gdiplus::Rect& band : around_template) band = view::on_frame(band, frame);
    composer.FillRectangles(&brush, around_template.data(), static_cast<INT>(around_template.size()));

    const Gdiplus::Status shown = window.DrawImage(&offscreen, frame.left, frame.top);
    if (shown != Gdiplus::Ok) {
        failure::note_gdiplus(shown);
        return failure::settle(status_draw_failed);
    }
    return status_ok;
}

}  // namespace Vellumcrafting
