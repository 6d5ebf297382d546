// Resolution conversions between what GDI+ reports, whole dots per inch and pixels per metre. Each adds
// 0.5 and truncates toward zero; values beyond the range of LONG saturate instead of overflowing.
#pragma once

#include "Vellumcraft.h"

namespace Vellumcrafting {

// Dots per inch reported by GDI+, rounded to the nearest whole number (halves upward); NaN gives 0.
LONG rounded_dpi(double reported);

// Pixels per metre of a whole number of dots per inch: dpi / 0.0254 + 0.5, truncated.
LONG ppm_from_dpi(LONG dpi);

// Whole dots per inch of a pixels-per-metre value: ppm * 0.0254 + 0.5, truncated.
LONG dpi_from_ppm(LONG ppm);

}  // namespace Vellumcrafting
