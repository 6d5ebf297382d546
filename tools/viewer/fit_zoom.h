// The zoom at which a whole page fits a drawing area: one rule for every host of the view, so that the
// viewers and `vellumcraft render` pick the same zoom for the same area.
#pragma once

#include "Vellumcraft.h"

namespace vcview {

// The largest zoom, from 1 to `most`, at which a page of width x height pixels fits an area of
// area_width x area_height device pixels on both axes: at zoom z the layout spans ((w - 1) * z) / 100 + 1
// device pixels of a page w pixels wide. An empty area gives 1.
UINT fitting_zoom(LONG width, LONG height, LONG area_width, LONG area_height, UINT most);

}  // namespace vcview
