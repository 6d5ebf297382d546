// display_image, checked pixel by pixel in a memory DC. Everything here also runs against GDI+ itself
// (under Wine).
#include <gtest/gtest.h>

#include "Vellumcraft.h"
#include "display_support.h"
#include "test_support.h"

using vcdisplay::MemoryDC;
using Vellumcrafting::CVellumcraft;

namespace {

constexpr unsigned page_colour = 0x204060;
constexpr unsigned old_contents = 0x0a0b0c;
unsigned uniform(LONG, LONG) { return page_colour; }

class Rendering : public vctest::GdiplusTest {
protected:
    // A 400 x 300 page laid out in (0, 0, 600, 500) at zoom 100: drawn at (100, 100) as 400 x 300.
    void SetUp() override {
        vcdisplay::take_page(image, 400, 300, uniform);
        ASSERT_TRUE(image.image_is_valid());
        image.device_rect_set({0, 0, 600, 500});
        target.fill(old_contents);
    }
    // Whether (x, y) is on the page: columns 100 to 499 and rows 100 to 399 before scrolling.
    static bool on_page(int x, int y, int scroll_x = 0) {
        return x >= 100 - scroll_x && x <= 499 - scroll_x && y >= 100 && y <= 399;
    }
    CVellumcraft image;
    MemoryDC target{600, 500};
};

TEST_F(Rendering, WithoutAPageNothingIsDrawn) {
    CVellumcraft empty;
    empty.device_rect_set({0, 0, 600, 500});
    EXPECT_EQ(empty.display_image(target.dc(), RGB(1, 2, 3), Gdiplus::Color(255, 9, 9, 9)),
              Vellumcrafting::status_null_pointer);
    EXPECT_TRUE(target.all(old_contents));
}

TEST_F(Rendering, BackgroundBandsSurroundThePageDrawnAtItsOwnSize) {
    // The top byte of the COLORREF is not part of the colour.
    for (DWORD background : {DWORD(0x00030201), DWORD(0xab030201)}) {
        target.fill(old_contents);
        ASSERT_EQ(image.display_image(target.dc(), background, Gdiplus::Color(255, 200, 0, 0)),
                  Vellumcrafting::status_ok);
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 600; ++x) {
                ASSERT_EQ(target.pixel(x, y), on_page(x, y) ? page_colour : 0x010203u) << x << "," << y;
            }
    }
}

TEST_F(Rendering, ShadeCoversThePageOutsideTheTemplateByItsAlpha) {
    image.set_template_rect({100, 50, 199, 149});  // device (200, 150) to (299, 249)
    const unsigned shade = 0xf0e0d0;
    for (unsigned alpha : {0u, 128u, 255u}) {
        SCOPED_TRACE(alpha);
        target.fill(old_contents);
        ASSERT_EQ(
            image.display_image(target.dc(), RGB(1, 2, 3), Gdiplus::Color(static_cast<BYTE>(alpha), 0xf0, 0xe0, 0xd0)),
            Vellumcrafting::status_ok);
        const unsigned shaded = vcdisplay::blend(shade, page_colour, alpha);
        for (int y = 100; y <= 399; ++y)
            for (int x = 100; x <= 499; ++x) {
                const bool in_template = x >= 200 && x <= 299 && y >= 150 && y <= 249;
                const unsigned expected = in_template ? page_colour : shaded;
                ASSERT_LE(vcdisplay::channel_distance(target.pixel(x, y), expected), 1) << x << "," << y;
            }
        EXPECT_EQ(target.pixel(99, 200), 0x010203u);
    }
}

TEST_F(Rendering, AScrolledViewShiftsThePageAndShadesWhatScrolledPastTheTemplate) {
    UINT position = 30;
    ASSERT_EQ(image.display_scroll_image(SB_HORZ, SB_THUMBTRACK, position, 1000), Vellumcrafting::status_ok);
    // The layout's template still holds the unscrolled device columns 100 to 499: the page's columns 70
    // to 99 lie left of it and are shaded, and nothing lies right of it.
    ASSERT_EQ(image.display_image(target.dc(), RGB(1, 2, 3), Gdiplus::Color(255, 255, 0, 0)),
              Vellumcrafting::status_ok);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 600; ++x) {
            const unsigned got = target.pixel(x, y);
            if (!on_page(x, y, 30)) {
                ASSERT_EQ(got, 0x010203u) << x << "," << y;
            } else {
                ASSERT_EQ(got, x < 100 ? 0xff0000u : page_colour) << x << "," << y;
            }
        }
}

TEST_F(Rendering, AFailedPageDrawLeavesTheDeviceContextUntouched) {
    // A header GDI+ can't describe (7 bits per pixel) makes the page bitmap fail, and with it the draw.
    CVellumcraft broken;
    vcdisplay::take_page(broken, 4, 4, uniform, 7);
    ASSERT_TRUE(broken.image_is_valid());
    broken.device_rect_set({0, 0, 600, 500});
    EXPECT_EQ(broken.display_image(target.dc(), RGB(1, 2, 3), Gdiplus::Color(255, 9, 9, 9)),
              Vellumcrafting::status_draw_failed);
    EXPECT_TRUE(target.all(old_contents));
}

TEST_F(Rendering, A24BitDeviceContextReceivesTheSameFrame) {
    MemoryDC packed(600, 500, 24);
    ASSERT_EQ(image.display_image(target.dc(), RGB(1, 2, 3), Gdiplus::Color(128, 255, 255, 255)),
              Vellumcrafting::status_ok);
    ASSERT_EQ(image.display_image(packed.dc(), RGB(1, 2, 3), Gdiplus::Color(128, 255, 255, 255)),
              Vellumcrafting::status_ok);
    for (int y = 0; y < 500; y += 7)
        for (int x = 0; x < 600; x += 3) ASSERT_EQ(packed.pixel(x, y), target.pixel(x, y)) << x << "," << y;
}

// A smooth page scaled up: bilinear filtering of a linear ramp is the ramp itself, whatever the phase of
// the sampling grid, so GDI+ and the stand-in both come within a few levels of the value worked out here,
// out to the page's edges, where the page is read as mirrored (the value there is its edge pixel's).
unsigned ramp(LONG x, LONG y) {
    return (static_cast<unsigned>(40 + 2 * x) << 16) | (static_cast<unsigned>(30 + 3 * y) << 8) | 100u;
}

TEST_F(Rendering, AZoomedFrameMatchesTheBilinearExpectation) {
    CVellumcraft smooth;
    vcdisplay::take_page(smooth, 60, 40, ramp);
    smooth.device_rect_set({0, 0, 240, 180});
    smooth.display_zoom_set(250);  // 59 x 39 -> 147 x 97, centred at (46, 41), drawn 148 x 98
    RECT laid{};
    smooth.device_rect_get(laid);
    ASSERT_EQ(laid.left, 46);
    ASSERT_EQ(laid.top, 41);
    UINT position = 5;
    smooth.display_scroll_image(SB_VERT, SB_THUMBTRACK, position, 100);
    MemoryDC frame(240, 180);
    frame.fill(old_contents);
    ASSERT_EQ(smooth.display_image(frame.dc(), RGB(0, 0, 0), Gdiplus::Color(0, 0, 0, 0)), Vellumcrafting::status_ok);
    const double scale_x = 60.0 / 148, scale_y = 40.0 / 98;
    int worst = 0;
    for (int y = 36; y < 36 + 98; ++y)
        for (int x = 46; x < 46 + 148; ++x) {
            double u = (x + 0.5 - 46) * scale_x - 0.5, v = (y + 0.5 - 36) * scale_y - 0.5;
            u = u < 0 ? 0 : (u > 59 ? 59 : u);
            v = v < 0 ? 0 : (v > 39 ? 39 : v);
            const unsigned expected =
                (static_cast<unsigned>(40 + 2 * u + 0.5) << 16) | (static_cast<unsigned>(30 + 3 * v + 0.5) << 8) | 100u;
            if (vcdisplay::wine_may_leave_out(x == 46 || y == 36) && frame.pixel(x, y) == 0) continue;
            const int d = vcdisplay::channel_distance(frame.pixel(x, y), expected);
            if (d > worst) worst = d;
        }
    EXPECT_LE(worst, 3);
    EXPECT_EQ(frame.pixel(45, 100), 0u);
    EXPECT_EQ(frame.pixel(100, 35), 0u);
    EXPECT_EQ(frame.pixel(194, 100), 0u);
    EXPECT_EQ(frame.pixel(100, 134), 0u);
}

}  // namespace
