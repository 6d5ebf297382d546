// A decoded page's orientation, as GDI+ reports it in PropertyTagOrientation (EXIF's and TIFF's Orientation),
// and the GDI+ turn and flip that make the page upright; and which turns and flips exchange the axes.
#pragma once

#include "Vellumcraft.h"

namespace Vellumcrafting {

// 1 to 8; 1 where the page records none or records something else. Leaves the bitmap's kept status Ok.
UINT page_orientation(Gdiplus::Image& decoded);

// The turn and flip that show a page of that orientation upright, as a viewer shows it: 2 mirrors left to
// right, 3 turns half, 4 mirrors top to bottom, 5 transposes, 6 turns a quarter clockwise, 7 transverses,
// 8 turns a quarter counter-clockwise; 1 and anything else change nothing.
Gdiplus::RotateFlipType upright_turn(UINT orientation);

// Whether a turn-and-flip exchanges width and height (and so the horizontal and vertical resolutions): a
// quarter turn, with or without a flip.
inline bool exchanges_axes(Gdiplus::RotateFlipType type) {
    return type == Gdiplus::Rotate90FlipNone || type == Gdiplus::Rotate270FlipNone || type == Gdiplus::Rotate90FlipX ||
           type == Gdiplus::Rotate270FlipX;
}

}  // namespace Vellumcrafting
