// Flips, crops, scales and fits: each page pixel where the operation puts it, the edges and odd and
// one-pixel pages, refusals that keep the page, copies that keep the old block, and the scaled page against
// Pillow's antialiased resize.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "../acquire/acquire_support.h"
#include "test_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;

// Applies each edit to small generated pages and works out from the pattern which source pixel
// every result pixel must show. Pages start with unequal resolutions and a moved view, so the
// tests can tell kept, scaled and reset values apart. Copies taken before an edit, and the page's
// block handle, show whether the edit made a new block or left the page alone. Only the last test
// uses stored pictures, comparing a shrunk photograph with reference images by average error.
unsigned colours(LONG x, LONG y) { return 0x203040u + 0x010203u * static_cast<unsigned>(x + 7 * y); }

// A page of `width` x `height` in the colours above, at 300 x 150 dpi, zoomed and scrolled.
void make_page(CVellumcraft& image, LONG width, LONG height) {
    HostBlock dib(make_pattern_dib(width, height, colours));
    ASSERT_EQ(image.image_import_DIB(dib.get()), vc::status_ok);
    // Unequal values reveal an edit that swaps or mixes up the two axes.
    image.image_resolution_set(300, 150);
    // Without this the view could already be at its reset values, and expect_reset_view would
    // prove nothing.
    move_view(image);
}

// A successful flip, crop or scale must show the new page at 100 percent and unscrolled, since the
// old position may lie outside it.
void expect_reset_view(const CVellumcraft& image) {
    const View view = view_of(image);
    EXPECT_EQ(view.zoom, 100u);
    EXPECT_EQ(view.scroll_x, 0);
    EXPECT_EQ(view.scroll_y, 0);
}

class PageEdits : public GdiplusTest {};

TEST_F(PageEdits, FlipsMirrorEveryPixelAndKeepTheResolution) {
    struct Case {
        const char* name;
        std::function<int(CVellumcraft&)> flip;
        bool horizontal;
    } cases[] = {{"horizontal", [](CVellumcraft& i) { return i.flip_horizontal(); }, true},
                 {"vertical", [](CVellumcraft& i) { return i.flip_vertical(); }, false}};
    for (const Case& c : cases) {
        // An odd width beside an even height, then a single pixel, row and column, where a flip
        // along the short axis must change nothing.
        for (const SIZE size : {SIZE{3, 2}, SIZE{1, 1}, SIZE{5, 1}, SIZE{1, 4}}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size.cx) + "x" + std::to_string(size.cy));
            CVellumcraft image;
            make_page(image, size.cx, size.cy);
            // Taken before the flip, so it shows whether the edit writes into a block that another
            // object still uses.
            const CVellumcraft copy(image);
            ASSERT_EQ(c.flip(image), vc::status_ok);
            const PageFacts facts = facts_of(image);
            ASSERT_EQ(facts.width, size.cx);
            ASSERT_EQ(facts.height, size.cy);
            for (LONG y = 0; y < size.cy; ++y)
                for (LONG x = 0; x < size.cx; ++x) {
                    // Mirroring maps 0 to size - 1: in a row of three, new x = 0 shows old x = 2.
                    // The other axis stays as it is.
                    const LONG from_x = c.horizontal ? size.cx - 1 - x : x, from_y = c.horizontal ? y : size.cy - 1 - y;
                    ASSERT_EQ(page_pixel(image, x, y), colours(from_x, from_y)) << x << ", " << y;
                }
            EXPECT_EQ(facts.dpi_x, 300);
            EXPECT_EQ(facts.dpi_y, 150);
            expect_reset_view(image);
            // The copy keeps the old block; twice gives the page back.
            EXPECT_NE(block_of(copy), block_of(image));
            EXPECT_EQ(page_pixel(copy, 0, 0), colours(0, 0));
            ASSERT_EQ(c.flip(image), vc::status_ok);
            EXPECT_TRUE(page_rows(image) == page_rows(copy));
        }
    }
}

TEST_F(PageEdits, CropsKeepTheirInclusiveRectangle) {
    // On a 7 x 5 page the last pixel is (6, 4). The cases cover the whole page, single corner
    // pixels, an inner part and strips along two edges; {1, 2, 5, 3} keeps 5 x 2 pixels.
    const RECT rects[] = {{0, 0, 6, 4}, {0, 0, 0, 0}, {6, 4, 6, 4}, {1, 2, 5, 3}, {0, 3, 6, 4}, {6, 0, 6, 4}};
    for (const RECT& r : rects) {
        SCOPED_TRACE(std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                     std::to_string(r.bottom));
        CVellumcraft image;
        make_page(image, 7, 5);
        const CVellumcraft copy(image);
        ASSERT_EQ(image.crop(r), vc::status_ok);
        const PageFacts facts = facts_of(image);
        ASSERT_EQ(facts.width, r.right - r.left + 1);
        ASSERT_EQ(facts.height, r.bottom - r.top + 1);
        for (LONG y = 0; y < facts.height; ++y)
            for (LONG x = 0; x < facts.width; ++x) ASSERT_EQ(page_pixel(image, x, y), colours(r.left + x, r.top + y));
        EXPECT_EQ(facts.dpi_x, 300);
        EXPECT_EQ(facts.dpi_y, 150);
        expect_reset_view(image);
        // The copy still has its full width, so the crop did not reach the shared original.
        EXPECT_EQ(facts_of(copy).width, 7);
    }
}

TEST_F(PageEdits, ARectangleThatLeavesThePageIsRefusedAndThePageKept) {
    // The first four step over one edge by a single pixel, the next two have their corners
    // reversed, and {7, 5, 7, 5} lies wholly outside. In the last, right - left does not fit a
    // LONG, so the bounds must be checked before any width is computed.
    const RECT rects[] = {{-1, 0, 6, 4}, {0, -1, 6, 4}, {0, 0, 7, 4}, {0, 0, 6, 5},
                          {3, 0, 2, 4},  {0, 3, 6, 2},  {7, 5, 7, 5}, {LONG(0x80000000), 0, 1, 1}};
    CVellumcraft image;
    make_page(image, 7, 5);
    // An unchanged handle means the refusal came before the page was replaced, and the view must
    // not move either.
    const HGLOBAL block = block_of(image);
    const View view = view_of(image);
    for (const RECT& r : rects) {
        EXPECT_EQ(image.crop(r), vc::status_imaging_failed);
        EXPECT_EQ(block_of(image), block);
        EXPECT_TRUE(view_of(image) == view);
    }
    // An object without a page refuses every edit with the same status and stays without one.
    CVellumcraft empty;
    EXPECT_EQ(empty.crop({0, 0, 0, 0}), vc::status_imaging_failed);
    EXPECT_EQ(empty.flip_horizontal(), vc::status_imaging_failed);
    EXPECT_EQ(empty.flip_vertical(), vc::status_imaging_failed);
    EXPECT_EQ(empty.scale_to(3, 3), vc::status_imaging_failed);
    EXPECT_EQ(empty.fit_within(3, 3), vc::status_imaging_failed);
    EXPECT_FALSE(empty.image_is_valid());
}

TEST_F(PageEdits, ScalesToTheSizeAskedWithTheResolutionScaledAlike) {
    // Resolution follows the size so that the printed size stays about the same, rounded to whole
    // dpi. From 40 to 13 pixels, 300 dpi becomes 97.5 and so 98; from 30 to 7, 150 becomes 35.
    struct Case {
        LONG width, height;
        UINT to_width, to_height;
        LONG dpi_x, dpi_y;
    } cases[] = {
        {40, 30, 20, 15, 150, 75}, {40, 30, 13, 7, 98, 35}, {40, 30, 80, 30, 600, 150},
        {40, 30, 1, 1, 8, 5},      {1, 1, 3, 2, 900, 300},  {7, 5, 7, 5, 300, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.to_width) + "x" + std::to_string(c.to_height));
        CVellumcraft image;
        make_page(image, c.width, c.height);
        ASSERT_EQ(image.scale_to(c.to_width, c.to_height), vc::status_ok);
        const PageFacts facts = facts_of(image);
        EXPECT_EQ(facts.width, static_cast<LONG>(c.to_width));
        EXPECT_EQ(facts.height, static_cast<LONG>(c.to_height));
        EXPECT_EQ(facts.dpi_x, c.dpi_x);
        EXPECT_EQ(facts.dpi_y, c.dpi_y);
        expect_reset_view(image);
    }
    // A one-colour page stays that colour at any size: the edges are filtered from the page alone.
    CVellumcraft flat;
    HostBlock dib(make_pattern_dib(9, 7, [](LONG, LONG) { return 0x3366ccu; }));
    ASSERT_EQ(flat.image_import_DIB(dib.get()), vc::status_ok);
    // One axis shrinks and the other grows in the same call, and the three unequal channels would
    // reveal a swap.
    ASSERT_EQ(flat.scale_to(4, 11), vc::status_ok);
    for (LONG y = 0; y < 11; ++y)
        for (LONG x = 0; x < 4; ++x) ASSERT_EQ(page_pixel(flat, x, y), 0x3366ccu) << x << ", " << y;
    // The same size gives the same pixels.
    CVellumcraft same;
    make_page(same, 7, 5);
    const std::vector<BYTE> before = page_rows(same);
    ASSERT_EQ(same.scale_to(7, 5), vc::status_ok);
    EXPECT_TRUE(page_rows(same) == before);
}

TEST_F(PageEdits, ABadSizeIsRefusedAndThePageKept) {
    CVellumcraft image;
    make_page(image, 7, 5);
    const HGLOBAL block = block_of(image);
    // Zero is refused on either side. The last width becomes 2147483648 as a UINT, one more than a
    // LONG can hold.
    for (const SIZE size : {SIZE{0, 5}, SIZE{5, 0}, SIZE{LONG(0x80000000), 1}}) {
        EXPECT_EQ(image.scale_to(static_cast<UINT>(size.cx), static_cast<UINT>(size.cy)), vc::status_imaging_failed);
        EXPECT_EQ(block_of(image), block);
    }
    EXPECT_EQ(image.fit_within(0, 5), vc::status_imaging_failed);
    EXPECT_EQ(image.fit_within(5, 0), vc::status_imaging_failed);
    EXPECT_EQ(block_of(image), block);
}

TEST_F(PageEdits, FitsWithinTheBoxNeverEnlarging) {
    // The tighter side sets the scale and the other is rounded: 41 x 30 in a width of 20 gives
    // 14.63, so 15, while 45 x 30 gives 13.33, so 13. A side never drops below one pixel: 300 x 1
    // in 10 x 10 would give 0.03 and stays 1.
    struct Case {
        LONG width, height;
        UINT box_width, box_height;
        LONG fitted_width, fitted_height;
    } cases[] = {
        {40, 30, 20, 20, 20, 15},   {30, 40, 20, 20, 15, 20},  {40, 30, 100, 10, 13, 10},
        {41, 30, 20, 100, 20, 15},  {45, 30, 20, 100, 20, 13}, {40, 30, 40, 30, 40, 30},
        {40, 30, 500, 500, 40, 30}, {300, 1, 10, 10, 10, 1},   {1, 1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in " + std::to_string(c.box_width) +
                     "x" + std::to_string(c.box_height));
        CVellumcraft image;
        make_page(image, c.width, c.height);
        // The copy holds on to the original block, so equal handles afterwards mean that
        // fit_within did nothing to the page.
        const CVellumcraft copy(image);
        ASSERT_EQ(image.fit_within(c.box_width, c.box_height), vc::status_ok);
        const PageFacts facts = facts_of(image);
        EXPECT_EQ(facts.width, c.fitted_width);
        EXPECT_EQ(facts.height, c.fitted_height);
        // A page that fits already is left as it was.
        EXPECT_EQ(block_of(image) == block_of(copy), c.fitted_width == c.width && c.fitted_height == c.height);
    }
}

// Pillow's resize((w, h), BILINEAR) is the reference of the antialiased shrink (make_resize_fixtures.py).
// Wine's GDI+ samples InterpolationModeHighQualityBilinear as plain bilinear, two page pixels of each row and
// column for each new pixel, and strays from the reference by 7 to 13 levels; GDI+ documents the mode as
// prefiltered, as the stand-in draws it (0.1 to 0.3 levels).
#ifdef _WIN32
#define UNLESS_WINES_GDIPLUS(test) DISABLED_##test
#else
// On Windows the DISABLED_ prefix makes GoogleTest compile the test but leave it out of normal
// runs.
#define UNLESS_WINES_GDIPLUS(test) test
#endif

TEST_F(PageEdits, UNLESS_WINES_GDIPLUS(AScaledPhotographIsWithinTwoLevelsOfPillowsResize)) {
    for (const char* name : {"resize_photo_15.png", "resize_photo_27.png", "resize_photo_50.png"}) {
        SCOPED_TRACE(name);
        CVellumcraft image, reference;
        ASSERT_EQ(load(image, fixture("resize_photo.png")), vc::status_ok);
        ASSERT_EQ(load(reference, fixture(name)), vc::status_ok);
        // The reference picture sets the target size, so the two pages can be compared pixel by
        // pixel.
        const PageFacts wanted = facts_of(reference);
        ASSERT_EQ(image.scale_to(static_cast<UINT>(wanted.width), static_cast<UINT>(wanted.height)), vc::status_ok);
        double total = 0;
        for (LONG y = 0; y < wanted.height; ++y)
            for (LONG x = 0; x < wanted.width; ++x) {
                const unsigned ours = page_pixel(image, x, y), theirs = page_pixel(reference, x, y);
                // The channels are compared one by one; subtracting whole colours would let red
                // outweigh blue.
                for (int shift : {0, 8, 16})
                    total +=
                        std::abs(static_cast<int>((ours >> shift) & 0xff) - static_cast<int>((theirs >> shift) & 0xff));
            }
        // The average is taken over every channel of every pixel: differences of 3, 0 and 3 in one
        // pixel average 2 levels.
        const double mean = total / (3.0 * wanted.width * wanted.height);
        EXPECT_LE(mean, 2.0);
        // The mean goes into the test report even when the test passes, so a slow drift towards
        // the limit can be seen.
        RecordProperty(std::string("mean_error_") + name, std::to_string(mean));
    }
}

}  // namespace
