// The view shows the page itself: at zoom 100 every page pixel is its own device pixel, byte for byte, at
// any whole-pixel scroll; zoomed in, the page covers exactly display_rect's inclusive extent; and at every
// zoom the frame is opaque, whatever the window held before. Each case runs on a table of pages, the
// smallest ones included, and also against GDI+ itself (under Wine).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "Vellumcraft.h"
#include "display_support.h"
#include "test_support.h"

using vcdisplay::MemoryDC;
using Vellumcrafting::CVellumcraft;

namespace {

constexpr DWORD background = RGB(0x11, 0x22, 0x33);
constexpr unsigned background_rgb = 0x112233;
constexpr unsigned page_colour = 0xd0a070;

unsigned uniform(LONG, LONG) { return page_colour; }

// Noise crossed by one-pixel lines, black down every 37th column and white along every 41st row, so that
// any resampling shows: a pixel that is not its own page pixel is almost never equal to it.
unsigned noise_and_lines(LONG x, LONG y) {
    if (x % 37 == 5) return 0x000000;
    if (y % 41 == 7) return 0xffffff;
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9e3779b1u ^ static_cast<std::uint32_t>(y) * 0x85ebca77u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    return h & 0xffffffu;
}

// A page pixel by pixel: distinct values in the small pages, noise in the large ones.
unsigned distinct(LONG x, LONG y) { return 0x102030u * static_cast<unsigned>(1 + x + 2 * y); }

struct PageCase {
    const char* name;
    LONG width, height;
    unsigned (*pattern)(LONG, LONG);
    RECT area;
};

const PageCase pages[] = {
    {"1 x 1", 1, 1, distinct, {0, 0, 9, 7}},
    {"2 x 3", 2, 3, distinct, {0, 0, 16, 12}},
    {"1200 x 900", 1200, 900, noise_and_lines, {0, 0, 1000, 700}},
    {"1201 x 901", 1201, 901, noise_and_lines, {0, 0, 1400, 1000}},
};

// Scrolls the view to (x, y), either sign, through the centring request.
void scroll_to(CVellumcraft& image, const RECT& area, LONG x, LONG y) {
    RECT laid{};
    image.device_rect_get(laid);
    UINT vertical = 0, horizontal = 0;
    image.display_scroll_area_set(
        {x - laid.left + (area.right - area.left) / 2, y - laid.top + (area.bottom - area.top) / 2}, vertical,
        horizontal);
}

// Draws the view into a DC of the area's size that held `old_contents`; the shade is transparent.
void draw(const CVellumcraft& image, MemoryDC& frame, unsigned old_contents) {
    frame.fill(old_contents);
    ASSERT_EQ(image.display_image(frame.dc(), background, Gdiplus::Color(0, 0, 0, 0)), Vellumcrafting::status_ok);
}

// Counts the frame's pixels that differ from expected(x, y), and names the first.
template <typename Expected>
::testing::AssertionResult frame_is(const MemoryDC& frame, Expected expected) {
    long differing = 0;
    int first_x = 0, first_y = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (frame.pixel(x, y) != expected(x, y) && differing++ == 0) first_x = x, first_y = y;
    if (differing == 0) return ::testing::AssertionSuccess();
    char text[160];
    std::snprintf(text, sizeof text, "%ld pixels differ, the first at (%d, %d): %06x for %06x", differing, first_x,
                  first_y, frame.pixel(first_x, first_y), static_cast<unsigned>(expected(first_x, first_y)));
    return ::testing::AssertionFailure() << text;
}

class PageFidelity : public vctest::GdiplusTest {};

TEST_F(PageFidelity, AtZoom100EveryPagePixelIsItsOwnDevicePixel) {
    for (const PageCase& page : pages) {
        SCOPED_TRACE(page.name);
        CVellumcraft image;
        vcdisplay::take_page(image, page.width, page.height, page.pattern);
        image.device_rect_set(page.area);
        RECT laid{};
        image.device_rect_get(laid);
        // The page's last column and row one short of the area's, so that a background column and row follow.
        const POINT scrolls[] = {
            {0, 0}, {1, 2}, {-3, -1}, {laid.right - page.area.right + 2, laid.bottom - page.area.bottom + 2}};
        MemoryDC frame(page.area.right, page.area.bottom);
        for (const POINT& scroll : scrolls) {
            SCOPED_TRACE(::testing::Message() << "scroll " << scroll.x << ", " << scroll.y);
            scroll_to(image, page.area, scroll.x, scroll.y);
            draw(image, frame, 0x0a0b0c);
            EXPECT_TRUE(frame_is(frame, [&](int x, int y) {
                const LONG column = x + scroll.x - laid.left, row = y + scroll.y - laid.top;
                const bool on_page = column >= 0 && column < page.width && row >= 0 && row < page.height;
                return on_page ? page.pattern(column, row) : background_rgb;
            }));
        }
    }
}

TEST_F(PageFidelity, ZoomedInThePageCoversExactlyTheDisplayRectanglesInclusiveExtent) {
    const RECT area{0, 0, 320, 240};
    MemoryDC frame(area.right, area.bottom);
    for (const PageCase& page : pages) {
        CVellumcraft image;
        vcdisplay::take_page(image, page.width, page.height, uniform);
        image.device_rect_set(area);
        for (UINT zoom : {200u, 1000u, 6400u}) {
            SCOPED_TRACE(::testing::Message() << page.name << " at " << zoom << " %");
            image.display_zoom_set(zoom);
            RECT laid{};
            image.device_rect_get(laid);
            // The page's top-left corner at (20, 10), then its bottom-right one at (300, 220).
            const POINT scrolls[] = {{laid.left - 20, laid.top - 10}, {laid.right - 300, laid.bottom - 220}};
            for (const POINT& scroll : scrolls) {
                SCOPED_TRACE(::testing::Message() << "scroll " << scroll.x << ", " << scroll.y);
                scroll_to(image, area, scroll.x, scroll.y);
                draw(image, frame, 0x0a0b0c);
                EXPECT_TRUE(frame_is(frame, [&](int x, int y) {
                    const LONG lx = x + scroll.x, ly = y + scroll.y;
                    const bool on_page = lx >= laid.left && lx <= laid.right && ly >= laid.top && ly <= laid.bottom;
                    if (on_page && vcdisplay::wine_may_leave_out(lx == laid.left || ly == laid.top) &&
                        frame.pixel(x, y) == background_rgb)
                        return background_rgb;
                    return on_page ? page_colour : background_rgb;
                }));
            }
        }
    }
}

TEST_F(PageFidelity, TheFrameIsOpaqueAtEveryZoomWhateverTheWindowHeld) {
    for (const PageCase& page : pages) {
        CVellumcraft image;
        vcdisplay::take_page(image, page.width, page.height, page.pattern);
        const RECT area = page.width > 2 ? RECT{0, 0, 935, 656} : page.area;
        MemoryDC on_black(area.right, area.bottom), on_white(area.right, area.bottom);
        image.device_rect_set(area);
        for (UINT zoom : {10u, 15u, 33u, 50u, 51u, 67u, 75u, 100u, 150u, 200u, 1000u, 6400u}) {
            image.display_zoom_set(zoom);
            for (POINT scroll : {POINT{0, 0}, POINT{7, 5}}) {
                SCOPED_TRACE(::testing::Message() << page.name << " at " << zoom << " %, scroll " << scroll.x);
                scroll_to(image, area, scroll.x, scroll.y);
                draw(image, on_black, 0x000000);
                draw(image, on_white, 0xffffff);
                EXPECT_TRUE(frame_is(on_white, [&](int x, int y) { return on_black.pixel(x, y); }));
            }
        }
    }
}

}  // namespace
