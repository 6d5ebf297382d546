// The largest zoom at which the whole page fits a drawing area, both across and down, and the layout it
// gives. display_zoom_describe() measures widths only, so a host that fits both ways does the arithmetic of
// the layout itself: at zoom z a page w pixels wide spans ((w - 1) * z) / 100 + 1 device pixels.
//   fit_both_ways PAGE [WIDTH HEIGHT]
#include <Vellumcraft.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Vellumcrafting;

namespace {

// The largest zoom at which `pixels` page pixels span at most `area` device pixels.
unsigned long long fitting_zoom(LONG pixels, LONG area) {
    if (pixels <= 1) return 0xffffffffull;  // one pixel fits at any zoom
    return (100ull * static_cast<unsigned long long>(area) - 1) / static_cast<unsigned long long>(pixels - 1);
}

UINT fit_zoom(const CVellumcraft& page, LONG area_width, LONG area_height) {
    LONG width = 0, height = 0;
    WORD bits = 0;
    page.image_dimensions_get(width, height, bits);
    const unsigned long long zoom =
        std::min({fitting_zoom(width, area_width), fitting_zoom(height, area_height), 0xffffffffull});
    return static_cast<UINT>(std::max(1ull, zoom));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: fit_both_ways PAGE [WIDTH HEIGHT]\n");
        return 2;
    }
    const LONG area_width = argc == 4 ? std::atoi(argv[2]) : 300;
    const LONG area_height = argc == 4 ? std::atoi(argv[3]) : 200;
    CGdiPlusInit gdiplus;
    CVellumcraft page;
    if (page.load_file(argv[1], static_cast<UINT>(std::strlen(argv[1]))) != status_ok) return 1;

    const UINT zoom = fit_zoom(page, area_width, area_height);
    page.device_rect_set({0, 0, area_width, area_height});
    page.display_zoom_set(zoom);
    RECT laid_out{};
    page.device_rect_get(laid_out);  // the page's place, inclusive, in the area
    std::printf("fits at %u %%: columns %ld to %ld, rows %ld to %ld\n", zoom, static_cast<long>(laid_out.left),
                static_cast<long>(laid_out.right), static_cast<long>(laid_out.top), static_cast<long>(laid_out.bottom));
    const bool inside =
        laid_out.left >= 0 && laid_out.top >= 0 && laid_out.right < area_width && laid_out.bottom < area_height;
    return inside ? 0 : 1;
}
