// The four bands of background around the page and the four bands of shade around the template, as
// rectangles on the off-screen bitmap. None is clipped or normalised: a band may have zero or negative size.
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
// Where the page is drawn: its visible top-left corner and its zoomed extent.
Gdiplus::Rect page_rectangle(const Placement& p);

}  // namespace Vellumcrafting::view
