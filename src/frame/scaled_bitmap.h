// A bitmap drawn scaled into a new 24-bit bitmap of a given size: GDI+'s DrawImage with high-quality
// interpolation (prefiltered when shrinking), pixel centres at half-pixel offsets, and the source read beyond
// its edges as mirrored, so that its edge pixels are filtered from its own pixels alone. Transparent pixels
// are laid over a background colour. What scaling a page and loading it for a target size share.
#pragma once

#include <optional>

#include "Vellumcraft.h"

namespace Vellumcrafting {

class ScaledBitmap {
public:
    // Draws the whole of `source` into `to_width` x `to_height`; check status() first.
    ScaledBitmap(Gdiplus::Image& source, UINT to_width, UINT to_height, Gdiplus::ARGB background);
    ScaledBitmap(const ScaledBitmap&) = delete;
    ScaledBitmap& operator=(const ScaledBitmap&) = delete;

    // status_ok; status_out_of_memory (no bitmap or surface of that size); status_draw_failed.
    int status() const { return status_; }
    Gdiplus::Bitmap& bitmap() { return *bitmap_; }

private:
    std::optional<Gdiplus::Bitmap> bitmap_;
    int status_ = status_ok;
};

// The size a width x height page takes to fit within a box keeping its aspect ratio: the side that limits
// gets the box's side, the other is rounded to the nearest pixel (at least 1).
SIZE fitted_size(UINT width, UINT height, UINT box_width, UINT box_height);

// Dots per inch scaled by to / from, rounded to the nearest whole; 0 stays 0.
LONG scaled_dpi(LONG dpi, UINT to, UINT from);

}  // namespace Vellumcrafting
