#include <gtest/gtest.h>

#include "display/view_bands.h"

namespace view = Vellumcrafting::view;

namespace {

void expect_bands(const view::Bands& bands, const std::array<std::array<INT, 4>, 4>& expected) {
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bands[i].X, expected[i][0]);
        EXPECT_EQ(bands[i].Y, expected[i][1]);
        EXPECT_EQ(bands[i].Width, expected[i][2]);
        EXPECT_EQ(bands[i].Height, expected[i][3]);
    }
}

TEST(ViewBands, BackgroundBandsOfACentredPage) {
    const view::Placement p{{100, 100, 499, 399}, {0, 0}, {0, 0, 600, 500}, {100, 100, 499, 399}};
    expect_bands(view::background_bands(p),
                 {{{100, 0, 399, 100}, {0, 0, 100, 500}, {499, 0, 101, 500}, {100, 399, 399, 101}}});
    const Gdiplus::Rect page = view::page_rectangle(p);
    EXPECT_EQ(page.X, 100);
    EXPECT_EQ(page.Y, 100);
    EXPECT_EQ(page.Width, 399);
    EXPECT_EQ(page.Height, 299);
    // The template equals the page: every shade band is empty.
    for (const auto& band : view::shade_bands(p)) EXPECT_TRUE(band.Width <= 0 || band.Height <= 0);
}

TEST(ViewBands, ScrollingPastTheLayoutsTemplateShadesTheLeftAndGivesTheRightANegativeWidth) {
    const view::Placement p{{100, 100, 499, 399}, {30, 0}, {0, 0, 600, 500}, {100, 100, 499, 399}};
    expect_bands(view::shade_bands(p),
                 {{{70, 100, 399, 0}, {70, 100, 30, 299}, {499, 100, -30, 299}, {70, 399, 399, 0}}});
    expect_bands(view::background_bands(p),
                 {{{70, 0, 399, 100}, {0, 0, 70, 500}, {469, 0, 131, 500}, {70, 399, 399, 101}}});
}

TEST(ViewBands, ShadeBandsAroundATemplate) {
    const view::Placement p{{100, 100, 499, 399}, {0, 0}, {0, 0, 600, 500}, {200, 150, 299, 249}};
    expect_bands(view::shade_bands(p),
                 {{{100, 100, 399, 50}, {100, 150, 100, 99}, {299, 150, 200, 99}, {100, 249, 399, 150}}});
}

TEST(ViewBands, ExtremeValuesWrapInsteadOfOverflowing) {
    const view::Placement p{{-2147483647 - 1, 0, 2147483647, 0}, {1, 0}, {0, 0, 2147483647, 0}, {0, 0, 0, 0}};
    const Gdiplus::Rect page = view::page_rectangle(p);
    EXPECT_EQ(page.X, 2147483647);
    EXPECT_EQ(page.Width, -1);
}

}  // namespace
