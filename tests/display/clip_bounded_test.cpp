// Drawing bounded by the target: the frame covers only what the device context's clip box can show, and
// what lands there is byte for byte what a frame of the whole drawing area gives.
#include <gtest/gtest.h>

#include <vector>

#include "display_support.h"
#include "test_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
namespace vc = Vellumcrafting;

unsigned stripes(LONG x, LONG y) { return ((x * 7 + y * 13) & 0xff) | (((x ^ y) & 0x3f) << 10) | ((y & 0xff) << 16); }

struct Case {
    LONG page_width, page_height;
    LONG area_width, area_height;  // the drawing area: device_rect
    UINT zoom;                     // 0 keeps the layout of device_rect_set
    UINT scroll_x, scroll_y;
    int target_width, target_height;  // the smaller memory DC
};

void lay_out(CVellumcraft& image, const Case& c) {
    vcdisplay::take_page(image, c.page_width, c.page_height, stripes);
    image.device_rect_set({0, 0, c.area_width, c.area_height});
    if (c.zoom) image.display_zoom_set(c.zoom);
    UINT position = c.scroll_x;
    image.display_scroll_image(SB_HORZ, SB_THUMBTRACK, position, 1u << 30);
    position = c.scroll_y;
    image.display_scroll_image(SB_VERT, SB_THUMBTRACK, position, 1u << 30);
    // A template inside the page, so that the shade bands are drawn too.
    image.set_template_rect({30, 20, 200, 150});
}

void draw(const CVellumcraft& image, HDC dc) {
    ASSERT_EQ(image.display_image(dc, RGB(10, 200, 30), Gdiplus::Color(128, 40, 50, 60)), vc::status_ok);
}

class ClipBounded : public vctest::GdiplusTest {};

TEST_F(ClipBounded, ASmallerTargetGetsWhatTheWholeFrameGivesThere) {
    const Case cases[] = {
        {300, 200, 4000, 3000, 0, 0, 0, 640, 480},     // a big area into a small target
        {300, 200, 1000, 800, 250, 40, 30, 64, 64},    // enlarged and scrolled
        {900, 700, 1200, 900, 50, 0, 0, 500, 300},     // shrunk, prefiltered
        {120, 90, 800, 600, 100, 0, 0, 1, 1},          // one pixel
        {300, 200, 700, 500, 137, 111, 77, 333, 222},  // odd zoom and offsets
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.area_width << " x " << c.area_height << " into " << c.target_width
                                          << " x " << c.target_height);
        CVellumcraft image;
        lay_out(image, c);
        vcdisplay::MemoryDC whole(c.area_width, c.area_height), target(c.target_width, c.target_height);
        ASSERT_TRUE(whole.ready() && target.ready());
        draw(image, whole.dc());
        draw(image, target.dc());
        for (int y = 0; y < c.target_height; ++y)
            for (int x = 0; x < c.target_width; ++x) ASSERT_EQ(target.pixel(x, y), whole.pixel(x, y)) << x << ", " << y;
    }
}

#ifdef _WIN32
TEST_F(ClipBounded, AClippedDeviceContextGetsWhatTheWholeFrameGivesInsideItsClip) {
    const Case c{300, 200, 1500, 1000, 180, 25, 15, 900, 700};
    CVellumcraft image;
    lay_out(image, c);
    vcdisplay::MemoryDC whole(c.area_width, c.area_height), clipped(c.target_width, c.target_height);
    ASSERT_TRUE(whole.ready() && clipped.ready());
    clipped.fill(0x123456);
    ASSERT_NE(IntersectClipRect(clipped.dc(), 150, 90, 610, 430), ERROR);
    draw(image, whole.dc());
    draw(image, clipped.dc());
    for (int y = 0; y < c.target_height; ++y)
        for (int x = 0; x < c.target_width; ++x) {
            const bool inside = x >= 150 && x < 610 && y >= 90 && y < 430;
            ASSERT_EQ(clipped.pixel(x, y), inside ? whole.pixel(x, y) : 0x123456u) << x << ", " << y;
        }
}
#endif

}  // namespace
