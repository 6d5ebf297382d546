// The four bands of background around the page and the four bands of shade around the template, as
// rectangles on the off-screen bitmap. The page covers display_rect's inclusive extent, so that at zoom 100
// each page pixel is one device pixel, and the background bands tile the rest of the frame without overlap.
// Background bands are not clipped or normalised: one may have zero or negative size. Shade bands cover
// exactly the page's pixels outside the template's inclusive extent, each pixel once.
#pragma once

#include <array>

#include "Vellumcraft.h"

namespace Vellumcrafting::view {

struct Placement {
    RECT display;  // layout coordinates
    POINT scroll;
    RECT area;       // only right and bottom size the off-screen bitmap
    RECT template_;  // device coordinates
};

using Bands = std::array<Gdiplus::Rect, 4>;

// Top, left, right and bottom of the page, in that order.
Bands background_bands(const Placement& p);
// Top, left, right and bottom of the template, over the page, in that order.
Bands shade_bands(const Placement& p);
// Where the page is drawn: its visible top-left corner and display_rect's inclusive extent.
Gdiplus::Rect page_rectangle(const Placement& p);

}  // namespace Vellumcrafting::view
