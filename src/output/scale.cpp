// Scaling with antialiased filtering: GDI+ draws the page into a new bitmap of the size asked for, with
// high-quality interpolation (the stand-in's prefiltered scaling), the page read beyond its edges as
// mirrored; import_bitmap makes the result a new block of the object's own. The resolution is scaled by the
// same factor, so that the page keeps its physical size.
#include <cmath>

#include "../acquire/resolution.h"
#include "../frame/page_bitmap_info.h"
#include "Vellumcraft.h"

namespace Vellumcrafting {
namespace {

// Dots per inch times a factor, rounded; 0 stays 0 (no resolution known).
LONG scaled_dpi(LONG dpi, UINT to, LONG from) {
    return rounded_dpi(static_cast<double>(dpi) * static_cast<double>(to) / static_cast<double>(from));
}

}  // namespace

int CVellumcraft::scale_to(UINT width, UINT height) {
    if (!image_DIB) return status_imaging_failed;
    // GDI+ measures in INT.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) return status_imaging_failed;
    const LONG from_width = DIB_header.biWidth, from_height = DIB_header.biHeight;
    const PageBitmapInfo info(DIB_header);
    Gdiplus::Bitmap page(info.info(), page_pixels(image_DIB));
    if (page.GetLastStatus() != Gdiplus::Ok) return status_imaging_failed;
    Gdiplus::Bitmap scaled(static_cast<INT>(width), static_cast<INT>(height), PixelFormat24bppRGB);
    if (scaled.GetLastStatus() != Gdiplus::Ok) return status_out_of_memory;
    {
        Gdiplus::Graphics surface(&scaled);
        if (surface.GetLastStatus() != Gdiplus::Ok) return status_out_of_memory;
        Gdiplus::ImageAttributes edges;
        edges.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
        surface.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
        surface.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        const Gdiplus::Rect to(0, 0, static_cast<INT>(width), static_cast<INT>(height));
        if (surface.DrawImage(&page, to, 0, 0, from_width, from_height, Gdiplus::UnitPixel, &edges) != Gdiplus::Ok)
            return status_draw_failed;
    }
    return import_edited(scaled, scaled_dpi(image_resolution.x, width, from_width),
                         scaled_dpi(image_resolution.y, height, from_height));
}

int CVellumcraft::fit_within(UINT width, UINT height) {
    if (!image_DIB) return status_imaging_failed;
    if (width == 0 || height == 0) return status_imaging_failed;
    const UINT from_width = static_cast<UINT>(DIB_header.biWidth), from_height = static_cast<UINT>(DIB_header.biHeight);
    // Never enlarged: a page that fits already is left as it is.
    if (from_width <= width && from_height <= height) return status_ok;
    // The side that limits gets the box's side exactly; the other is rounded to the nearest pixel, at least 1.
    const double across = static_cast<double>(width) / from_width, down = static_cast<double>(height) / from_height;
    UINT to_width = width, to_height = height;
    if (across <= down)
        to_height = static_cast<UINT>(std::floor(from_height * across + 0.5));
    else
        to_width = static_cast<UINT>(std::floor(from_width * down + 0.5));
    return scale_to(to_width > 0 ? to_width : 1, to_height > 0 ? to_height : 1);
}

}  // namespace Vellumcrafting
