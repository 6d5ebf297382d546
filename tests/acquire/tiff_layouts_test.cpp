// TIFF pages in the layouts other writers produce (tests/data/make_fixtures.py, make_tiff_layouts): tiles of
// every compression, planes stored apart, JPEG in YCbCr, grey of 2 to 16 bits, min-is-white, and alpha of every
// kind, which the page shows composed over opaque black. Wine's GDI+ refuses planes stored apart, JPEG in YCbCr,
// 2-bit grey, 16-bit grey with alpha and 16-bit associated alpha; where it reads a layout it reads it alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "acquire_support.h"
#include "test_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;

using Pixel = std::function<unsigned(LONG x, LONG y)>;  // 0x00RRGGBB

constexpr unsigned alphas[5] = {255, 0, 128, 64, 200};
unsigned alpha(LONG x, LONG y) { return alphas[(2 * x + y) % 5]; }
unsigned grey(LONG x, LONG y) { return 10 + 35 * x + 3 * y; }
unsigned grey_rgb(unsigned g) { return g * 0x010101u; }
unsigned over_black(unsigned c, unsigned a) { return (c * a + 127) / 255; }
unsigned rgb_over_black(unsigned rgb, unsigned a) {
    return over_black(rgb >> 16, a) << 16 | over_black((rgb >> 8) & 255, a) << 8 | over_black(rgb & 255, a);
}

const Pixel pattern = [](LONG x, LONG y) { return fixture_pattern(x, y); };
const Pixel grey_ramp = [](LONG x, LONG y) { return grey_rgb(grey(x, y)); };
const Pixel pattern_over_black = [](LONG x, LONG y) { return rgb_over_black(fixture_pattern(x, y), alpha(x, y)); };
const Pixel grey_over_black = [](LONG x, LONG y) { return grey_rgb(over_black(grey(x, y), alpha(x, y))); };
// 24 x 16 pixels of flat 8 x 8 blocks.
const Pixel blocks = [](LONG x, LONG y) { return fixture_pattern(x / 8 + 3 * (y / 8), 0); };

struct Layout {
    const char* file;
    LONG width, height;
    Pixel pixel;
    unsigned tolerance;
    bool block_interiors = false;  // JPEG: only pixels two or more away from a block's edge count
    bool wine_refuses = false;     // Wine's GDI+ answers a failure for it (in the Windows build it may)
};

const Layout layouts[] = {
    {"tiff_tiles_none.tif", 7, 5, pattern, 0},
    {"tiff_tiles_lzw.tif", 7, 5, pattern, 0},
    {"tiff_tiles_zip.tif", 7, 5, pattern, 0},
    {"tiff_tiles_packbits.tif", 7, 5, pattern, 0},
    {"tiff_tiles_grey_none.tif", 7, 5, grey_ramp, 0},
    {"tiff_tiles_rgba_none.tif", 7, 5, pattern_over_black, 1},
    {"tiff_planar_separate.tif", 7, 5, pattern, 0, false, true},
    {"tiff_planar_separate_rgba.tif", 7, 5, pattern_over_black, 1, false, true},
    {"tiff_jpeg_ycbcr.tif", 24, 16, blocks, 12, true, true},
    {"tiff_tiles_jpeg_ycbcr.tif", 24, 16, blocks, 12, true, true},
    {"tiff_grey2.tif", 7, 5, [](LONG x, LONG y) { return grey_rgb(85 * ((x + y) % 4)); }, 0, false, true},
    {"tiff_grey4.tif", 7, 5, [](LONG x, LONG y) { return grey_rgb(17 * ((x + 3 * y) % 16)); }, 0},
    {"tiff_grey16.tif", 7, 5, grey_ramp, 0},
    {"tiff_grey_miniswhite.tif", 7, 5, grey_ramp, 0},
    {"tiff_rgba.tif", 7, 5, pattern_over_black, 1},
    {"tiff_rgba_assoc.tif", 7, 5, pattern_over_black, 1},
    {"tiff_rgba16.tif", 7, 5, pattern_over_black, 1},
    {"tiff_rgba16_assoc.tif", 7, 5, pattern_over_black, 1, false, true},
    {"tiff_grey_alpha.tif", 7, 5, grey_over_black, 1},
    {"tiff_grey_alpha_assoc.tif", 7, 5, grey_over_black, 1},
    {"tiff_grey16_alpha.tif", 7, 5, grey_over_black, 1, false, true},
};

bool close_enough(unsigned got, unsigned want, unsigned tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((got >> shift) & 255), b = static_cast<int>((want >> shift) & 255);
        if (static_cast<unsigned>(std::abs(a - b)) > tolerance) return false;
    }
    return true;
}

void expect_layout(const Layout& layout) {
    SCOPED_TRACE(layout.file);
    CVellumcraft image;
    const int status = load(image, fixture(layout.file));
    if (!exact_statuses && layout.wine_refuses && status != vc::status_ok) return;
    ASSERT_EQ(status, vc::status_ok);
    const PageFacts facts = facts_of(image);
    ASSERT_EQ(facts.width, layout.width);
    ASSERT_EQ(facts.height, layout.height);
    EXPECT_EQ(facts.pages, 1u);
    int wrong = 0;
    for (LONG y = 0; y < layout.height; ++y)
        for (LONG x = 0; x < layout.width; ++x) {
            if (layout.block_interiors && (x % 8 < 2 || x % 8 > 5 || y % 8 < 2 || y % 8 > 5)) continue;
            const unsigned got = page_pixel(image, x, y), want = layout.pixel(x, y);
            if (!close_enough(got, want, layout.tolerance) && ++wrong <= 4)
                ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << got << ", want " << want;
        }
}

class TiffLayouts : public GdiplusTest {};

TEST_F(TiffLayouts, EveryLayoutLoadsItsPatternComposedOverBlack) {
    for (const Layout& layout : layouts) expect_layout(layout);
}

}  // namespace
