/*
 * Checks the rectangles that split a frame into page, background and shade, as pure arithmetic on
 * a Placement without drawing anything. A Placement holds the laid-out page rectangle, the scroll
 * offset, the drawing area and the template, in that order. Page and template include their right
 * and bottom edges, while the area doesn't. Scrolling moves the page but not the template, and the
 * shade bands are cut to the page as scrolled.
 */
#include <gtest/gtest.h>

#include "display/view_bands.h"

namespace view = Vellumcrafting::view;

namespace {

// The bands come in a fixed order: above, left, right, below. Empty bands are compared as well, so
// their position and zero size are part of the expected result.
void expect_bands(const view::Bands& bands, const std::array<std::array<INT, 4>, 4>& expected) {
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bands[i].X, expected[i][0]);
        EXPECT_EQ(bands[i].Y, expected[i][1]);
        EXPECT_EQ(bands[i].Width, expected[i][2]);
        EXPECT_EQ(bands[i].Height, expected[i][3]);
    }
}

TEST(ViewBands, ThePageCoversTheDisplayRectanglesInclusiveExtentAndTheBackgroundTheRest) {
    const view::Placement p{{100, 100, 499, 399}, {0, 0}, {0, 0, 600, 500}, {100, 100, 499, 399}};
    // The side bands run the full height and the other two are just as wide as the page, so no
    // pixel is painted twice: 2 * 100 * 500 + 2 * 400 * 100 = 180000, which is 600 * 500 less the
    // page's 400 * 300.
    expect_bands(view::background_bands(p),
                 {{{100, 0, 400, 100}, {0, 0, 100, 500}, {500, 0, 100, 500}, {100, 400, 400, 100}}});
    const Gdiplus::Rect page = view::page_rectangle(p);
    EXPECT_EQ(page.X, 100);
    EXPECT_EQ(page.Y, 100);
    EXPECT_EQ(page.Width, 400);
    EXPECT_EQ(page.Height, 300);
    // The template equals the page: no page pixel is shaded.
    expect_bands(view::shade_bands(p),
                 {{{100, 100, 400, 0}, {100, 100, 0, 300}, {500, 100, 0, 300}, {100, 400, 400, 0}}});
}

TEST(ViewBands, AOnePixelPageIsOneDevicePixel) {
    // Equal edges still mean one pixel, since the size is right - left + 1. Across, 5 + 1 + 5
    // fills the 11 columns; down, 4 + 1 + 4 fills the 9 rows.
    const view::Placement p{{5, 4, 5, 4}, {0, 0}, {0, 0, 11, 9}, {5, 4, 5, 4}};
    const Gdiplus::Rect page = view::page_rectangle(p);
    EXPECT_EQ(page.X, 5);
    EXPECT_EQ(page.Y, 4);
    EXPECT_EQ(page.Width, 1);
    EXPECT_EQ(page.Height, 1);
    expect_bands(view::background_bands(p), {{{5, 0, 1, 4}, {0, 0, 5, 9}, {6, 0, 5, 9}, {5, 5, 1, 4}}});
}

TEST(ViewBands, ScrollingPastTheLayoutsTemplateShadesTheColumnsLeftOfItAndNothingRightOfIt) {
    const view::Placement p{{100, 100, 499, 399}, {30, 0}, {0, 0, 600, 500}, {100, 100, 499, 399}};
    // The page now covers columns 70 to 469. The template starts at 100, which leaves 30 columns
    // on the left, and its right edge 499 is cut back to 469, which leaves a right band of width
    // 0.
    expect_bands(view::shade_bands(p),
                 {{{70, 100, 400, 0}, {70, 100, 30, 300}, {470, 100, 0, 300}, {70, 400, 400, 0}}});
    expect_bands(view::background_bands(p),
                 {{{70, 0, 400, 100}, {0, 0, 70, 500}, {470, 0, 130, 500}, {70, 400, 400, 100}}});
}

TEST(ViewBands, ATemplateReachingPastThePageShadesNothingOutsideThePage) {
    // Scrolled down by 30, the layout's template reaches 30 rows below the page's last one.
    const view::Placement p{{100, 100, 499, 399}, {0, 30}, {0, 0, 600, 500}, {100, 100, 499, 399}};
    // The page covers rows 70 to 369, so the side bands stop after 270 rows (100 to 369) instead
    // of following the template down to 399.
    expect_bands(view::shade_bands(p),
                 {{{100, 70, 400, 30}, {100, 100, 0, 270}, {500, 100, 0, 270}, {100, 370, 400, 0}}});
}

TEST(ViewBands, ShadeBandsCoverThePageOutsideTheTemplatesInclusiveExtent) {
    const view::Placement p{{100, 100, 499, 399}, {0, 0}, {0, 0, 600, 500}, {200, 150, 299, 249}};
    // The bands add up to 400 * 50 + 100 * 100 + 200 * 100 + 400 * 150 = 110000 pixels, the page's
    // 120000 less the template's 100 * 100.
    expect_bands(view::shade_bands(p),
                 {{{100, 100, 400, 50}, {100, 150, 100, 100}, {300, 150, 200, 100}, {100, 250, 400, 150}}});
}

TEST(ViewBands, AnInsideOutTemplateShadesTheWholePageOnce) {
    const view::Placement p{{100, 100, 499, 399}, {0, 0}, {0, 0, 600, 500}, {300, 200, 199, 99}};
    // The bottom edge, 99 + 1 = 100, lies above the top edge 200 and is raised to it. The upper
    // and lower bands then meet at row 200; an overlap would blend a translucent shade twice.
    expect_bands(view::shade_bands(p),
                 {{{100, 100, 400, 100}, {100, 200, 200, 0}, {300, 200, 200, 0}, {100, 200, 400, 200}}});
}

TEST(ViewBands, ExtremeValuesWrapInsteadOfOverflowing) {
    // Scrolling the smallest LONG by 1 wraps to 2147483647, and the width, 2^32, wraps to 0.
    const view::Placement p{{-2147483647 - 1, 0, 2147483647, 0}, {1, 0}, {0, 0, 2147483647, 0}, {0, 0, 0, 0}};
    const Gdiplus::Rect page = view::page_rectangle(p);
    EXPECT_EQ(page.X, 2147483647);
    EXPECT_EQ(page.Width, 0);
    for (const auto& band : view::shade_bands(p)) EXPECT_TRUE(band.Width <= 0 || band.Height <= 0);
    const view::Placement at_the_end{{2147483647, 2147483647, 2147483647, 2147483647},
                                     {0, 0},
                                     {0, 0, 10, 10},
                                     {-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647}};
    // The right band starts one past the page's last column, and 2147483647 + 1 wraps to the
    // smallest INT.
    EXPECT_EQ(view::background_bands(at_the_end)[2].X, -2147483647 - 1);
    for (const auto& band : view::shade_bands(at_the_end)) EXPECT_TRUE(band.Width <= 0 || band.Height <= 0);
}

}  // namespace
