#include "scaled_bitmap.h"

#include <cmath>

#include "../acquire/resolution.h"

namespace Vellumcrafting {

ScaledBitmap::ScaledBitmap(Gdiplus::Image& source, UINT to_width, UINT to_height, Gdiplus::ARGB background) {
    const INT from_width = static_cast<INT>(source.GetWidth()), from_height = static_cast<INT>(source.GetHeight());
    bitmap_.emplace(static_cast<INT>(to_width), static_cast<INT>(to_height), PixelFormat24bppRGB);
    if (bitmap_->GetLastStatus() != Gdiplus::Ok) {
        status_ = status_out_of_memory;
        return;
    }
    Gdiplus::Graphics surface(&*bitmap_);
    if (surface.GetLastStatus() != Gdiplus::Ok) {
        status_ = status_out_of_memory;
        return;
    }
    const Gdiplus::Rect to(0, 0, static_cast<INT>(to_width), static_cast<INT>(to_height));
    // A new bitmap starts black: only another background needs filling.
    if ((background & 0x00ffffffu) != 0) {
        Gdiplus::SolidBrush under(Gdiplus::Color(background | 0xff000000u));
        surface.FillRectangle(&under, 0, 0, to.Width, to.Height);
    }
    Gdiplus::ImageAttributes edges;
    edges.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    surface.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
    surface.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    if (surface.DrawImage(&source, to, 0, 0, from_width, from_height, Gdiplus::UnitPixel, &edges) != Gdiplus::Ok)
        status_ = status_draw_failed;
}

SIZE fitted_size(UINT width, UINT height, UINT box_width, UINT box_height) {
    const double across = static_cast<double>(box_width) / width, down = static_cast<double>(box_height) / height;
    double to_width = box_width, to_height = box_height;
    if (across <= down)
        to_height = std::floor(height * across + 0.5);
    else
        to_width = std::floor(width * down + 0.5);
    return SIZE{static_cast<LONG>(to_width < 1 ? 1 : to_width), static_cast<LONG>(to_height < 1 ? 1 : to_height)};
}

LONG scaled_dpi(LONG dpi, UINT to, UINT from) {
    return rounded_dpi(static_cast<double>(dpi) * static_cast<double>(to) / static_cast<double>(from));
}

}  // namespace Vellumcrafting
