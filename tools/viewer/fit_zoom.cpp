#include "fit_zoom.h"

#include <algorithm>

namespace vcview {
namespace {

// The largest zoom at which `pixels` page pixels span at most `area` device pixels.
unsigned long long fitting_on_axis(LONG pixels, LONG area, UINT most) {
    if (area <= 0) return 1;
    if (pixels <= 1) return most;  // one pixel spans one device pixel at any zoom
    return (100ull * static_cast<unsigned long long>(area) - 1) / static_cast<unsigned long long>(pixels - 1);
}

}  // namespace

UINT fitting_zoom(LONG width, LONG height, LONG area_width, LONG area_height, UINT most) {
    const unsigned long long zoom =
        std::min({fitting_on_axis(width, area_width, most), fitting_on_axis(height, area_height, most),
                  static_cast<unsigned long long>(most)});
    return static_cast<UINT>(std::max(1ull, zoom));
}

}  // namespace vcview
