// Pages wider or taller than 32767 pixels draw at every zoom and scroll position: 40000 x 300 and
// 300 x 40000 pages of 1000-pixel bands, each band its own colour, seen at fit, 100 %, 200 % and 6400 %,
// scrolled to their start and to their end. Wherever a band lies well inside the view, the device pixel
// over it holds its colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Vellumcraft.h"
#include "display_support.h"
#include "test_support.h"

using vcdisplay::MemoryDC;
using Vellumcrafting::CVellumcraft;

namespace {

constexpr LONG long_side = 40000, short_side = 300, band = 1000;
constexpr int area_width = 1200, area_height = 800;

unsigned band_colour(LONG k) { return ((k * 37) & 0xff) << 16 | ((k * 91 + 40) & 0xff) << 8 | ((k * 53 + 9) & 0xff); }
unsigned bands_across(LONG x, LONG) { return band_colour(x / band); }
unsigned bands_down(LONG, LONG y) { return band_colour(y / band); }

class LargePage : public vctest::GdiplusTest {};

TEST_F(LargePage, FortyThousandPixelsDrawAtEveryZoomAndScrollPosition) {
    for (const bool wide : {true, false}) {
        CVellumcraft image;
        const LONG w = wide ? long_side : short_side, h = wide ? short_side : long_side;
        vcdisplay::take_page(image, w, h, wide ? bands_across : bands_down);
        ASSERT_TRUE(image.image_is_valid());
        const UINT fit =
            std::max<UINT>(1, static_cast<UINT>(std::min(100.0 * area_width / w, 100.0 * area_height / h)));
        for (const UINT zoom : {fit, 100u, 200u, 6400u}) {
            for (const bool at_end : {false, true}) {
                image.device_rect_set({0, 0, area_width, area_height});
                image.display_zoom_set(zoom);
                RECT laid{};
                image.device_rect_get(laid);
                UINT position = 0;
                const LONG over_x = std::max<LONG>(0, laid.right - laid.left + 1 - area_width);
                const LONG over_y = std::max<LONG>(0, laid.bottom - laid.top + 1 - area_height);
                image.display_scroll_image(SB_HORZ, at_end ? SB_BOTTOM : SB_TOP, position, static_cast<UINT>(over_x));
                image.display_scroll_image(SB_VERT, at_end ? SB_BOTTOM : SB_TOP, position, static_cast<UINT>(over_y));
                MemoryDC target{area_width, area_height};
                ASSERT_EQ(image.display_image(target.dc(), 0x000000, Gdiplus::Color(0, 0, 0, 0)),
                          Vellumcrafting::status_ok)
                    << w << " x " << h << " at " << zoom << (at_end ? "%, end" : "%, start");
                // Sample points along the page: each band's middle, and every 7th pixel of the view's own
                // stretch of the page across its middle, each checked where it lies far enough from a band's
                // edge that no filter reaches across.
                std::vector<LONG> along;
                for (LONG k = 0; k < long_side / band; ++k) along.push_back(k * band + band / 2);
                POINT corner{0, 0}, last{area_width - 1, area_height - 1}, middle{area_width / 2, area_height / 2};
                image.display_device_to_image(corner);
                image.display_device_to_image(last);
                image.display_device_to_image(middle);
                const LONG across = std::clamp<LONG>(wide ? middle.y : middle.x, 0, short_side - 1);
                for (LONG p = wide ? corner.x : corner.y; p <= (wide ? last.x : last.y); p += 7) along.push_back(p);
                const LONG margin = std::max<LONG>(4, static_cast<LONG>(300 / zoom));
                int checked = 0;
                for (const LONG p : along) {
                    if (p < 0 || p >= long_side || p % band < margin || band - p % band <= margin) continue;
                    POINT at = wide ? POINT{p, across} : POINT{across, p};
                    image.display_image_to_device(at);
                    if (at.x < 0 || at.y < 0 || at.x >= area_width || at.y >= area_height) continue;
                    ++checked;
                    EXPECT_LE(vcdisplay::channel_distance(target.pixel(at.x, at.y), band_colour(p / band)), 2)
                        << w << " x " << h << " at " << zoom << (at_end ? "%, end" : "%, start") << ": page pixel " << p
                        << " at (" << at.x << ", " << at.y << ")";
                }
                EXPECT_GT(checked, 0) << w << " x " << h << " at " << zoom << (at_end ? "%, end" : "%, start");
            }
        }
    }
}

}  // namespace
