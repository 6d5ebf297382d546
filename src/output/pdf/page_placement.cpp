/*
 * Converts an image's pixels to points through its resolution and, for a sheet, scales it up or
 * down to touch the nearer pair of edges.
 */
#include "page_placement.h"

namespace Vellumcrafting::pdf {
namespace {

constexpr double points_per_inch = 72.0;
constexpr double default_dpi = 96.0;
constexpr double points_per_millimetre = points_per_inch / 25.4;

double points(double pixels, double dpi) { return pixels * points_per_inch / (dpi > 0 ? dpi : default_dpi); }

}  // namespace

PagePlacement place_page(DWORD width, ULONGLONG height, double dpi_x, double dpi_y, Paper paper) {
    PagePlacement p;
    p.width = points(width, dpi_x);
    p.height = points(static_cast<double>(height), dpi_y);
    // A side of zero would be a divisor below, so an empty image takes this way out whatever the
    // paper.
    if (paper == Paper::own_size || p.width <= 0 || p.height <= 0) {
        p.page_width = p.width;
        p.page_height = p.height;
        return p;
    }
    p.page_width = paper == Paper::a4 ? 210 * points_per_millimetre : 8.5 * points_per_inch;
    p.page_height = paper == Paper::a4 ? 297 * points_per_millimetre : 11 * points_per_inch;
    // On letter, 408 × 264 pixels at 96 dpi are 306 × 198 points; the ratios are 2 and 4, the
    // smaller gives 612 × 396, and y becomes 198.
    const double across = p.page_width / p.width, down = p.page_height / p.height;
    const double scale = across < down ? across : down;
    p.width *= scale;
    p.height *= scale;
    p.x = (p.page_width - p.width) / 2;
    p.y = (p.page_height - p.height) / 2;
    return p;
}

}  // namespace Vellumcrafting::pdf
