/*
 * Turns resolutions into LONG by adding a half and passing the sum to one shared helper that
 * bounds it before the cast.
 */
#include "resolution.h"

#include <cmath>
#include <limits>

namespace Vellumcrafting {
namespace {

constexpr double metres_per_inch = 0.0254;

LONG truncate_saturating(double value) {
    // NaN fails both comparisons below, and casting it to LONG would be undefined.
    if (std::isnan(value)) return 0;
    constexpr LONG largest = std::numeric_limits<LONG>::max(), smallest = std::numeric_limits<LONG>::min();
    if (value >= static_cast<double>(largest)) return largest;
    if (value <= static_cast<double>(smallest)) return smallest;
    return static_cast<LONG>(value);
}

}  // namespace

LONG rounded_dpi(double reported) { return truncate_saturating(reported + 0.5); }

// 96 dpi gives 3779.53 + 0.5, so 3780.
LONG ppm_from_dpi(LONG dpi) { return truncate_saturating(static_cast<double>(dpi) / metres_per_inch + 0.5); }

LONG dpi_from_ppm(LONG ppm) { return truncate_saturating(static_cast<double>(ppm) * metres_per_inch + 0.5); }

}  // namespace Vellumcrafting
