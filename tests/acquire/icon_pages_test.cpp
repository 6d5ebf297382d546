// Icons (tests/data/make_fixtures.py, make_ico): every entry of the directory is a page, the first entry page 0
// whatever its size; BMP entries of 1, 8, 24 and 32 bits with their AND masks, and PNG entries; transparency
// composed over opaque black. Both builds load them alike (the Windows one through its GDI+).
#include <gtest/gtest.h>

#include <functional>

#include "acquire_support.h"
#include "test_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;

using Pixel = std::function<bool(LONG x, LONG y, unsigned got)>;

constexpr unsigned alphas[5] = {255, 0, 128, 64, 200};
unsigned over_black(unsigned c, unsigned a) { return (c * a + 127) / 255; }
unsigned entry_colour(LONG x, LONG y, LONG size) { return fixture_pattern(x + size / 8, y); }
bool hole(LONG x, LONG y) { return (x + 2 * y) % 5 == 1; }

// An entry with an AND mask: its colours where the mask is clear, black where it is set.
Pixel masked(LONG size) {
    return [size](LONG x, LONG y, unsigned got) { return got == (hole(x, y) ? 0u : entry_colour(x, y, size)); };
}
// The 1-bit entry: black or white, black where the mask is set.
const Pixel two_colours = [](LONG x, LONG y, unsigned got) {
    return hole(x, y) ? got == 0 : got == 0 || got == 0xffffffu;
};
// An entry with the alpha pattern, composed over black (within 1 of rounding).
Pixel with_alpha(LONG size) {
    return [size](LONG x, LONG y, unsigned got) {
        const unsigned a = alphas[(2 * x + y) % 5], want = entry_colour(x, y, size);
        for (int shift = 0; shift < 24; shift += 8) {
            const int g = int((got >> shift) & 255), w = int(over_black((want >> shift) & 255, a));
            if (g - w > 1 || w - g > 1) return false;
        }
        return true;
    };
}

struct IconPage {
    const char* file;
    UINT page, pages;
    LONG size;
    Pixel pixel;
};

const IconPage icon_pages[] = {
    {"ico_bmp_sizes.ico", 0, 3, 16, masked(16)},          // 24 bits
    {"ico_bmp_sizes.ico", 1, 3, 32, masked(32)},          // 8 bits
    {"ico_bmp_sizes.ico", 2, 3, 48, two_colours},         // 1 bit
    {"ico_bmp_largest_first.ico", 0, 2, 48, masked(48)},  // the first entry, not the largest
    {"ico_bmp_largest_first.ico", 1, 2, 16, masked(16)},  //
    {"ico_bmp32_alpha.ico", 0, 2, 16, with_alpha(16)},    // 32 bits with alpha (ImageMagick)
    {"ico_bmp32_alpha.ico", 1, 2, 32, with_alpha(32)},    //
    {"ico_png.ico", 0, 2, 16, with_alpha(16)},            // PNG entries
    {"ico_png.ico", 1, 2, 32, with_alpha(32)},            //
};

void expect_icon_page(const IconPage& c) {
    SCOPED_TRACE(std::string(c.file) + " page " + std::to_string(c.page));
    CVellumcraft image;
    const std::string path = fixture(c.file);
    ASSERT_EQ(image.load_file_page(path.c_str(), static_cast<UINT>(path.size()), c.page), vc::status_ok);
    const PageFacts facts = facts_of(image);
    EXPECT_EQ(facts.pages, c.pages);
    ASSERT_EQ(facts.width, c.size);
    ASSERT_EQ(facts.height, c.size);
    EXPECT_EQ(facts.dpi_x, 96);
    EXPECT_EQ(facts.dpi_y, 96);
    int wrong = 0;
    for (LONG y = 0; y < c.size; ++y)
        for (LONG x = 0; x < c.size; ++x) {
            const unsigned got = page_pixel(image, x, y);
            if (!c.pixel(x, y, got) && ++wrong <= 4) ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << got;
        }
}

class IconPages : public GdiplusTest {};

TEST_F(IconPages, EveryEntryIsAPageComposedOverBlack) {
    for (const IconPage& c : icon_pages) expect_icon_page(c);
}

TEST_F(IconPages, APagePastTheLastEntryIsNoPage) {
    CVellumcraft image;
    const std::string path = fixture("ico_bmp_sizes.ico");
    EXPECT_EQ(image.load_file_page(path.c_str(), static_cast<UINT>(path.size()), 3), vc::status_no_such_page);
}

}  // namespace
