// Turning the page by quarter turns: the placement of pixels, the counts that do nothing, and the new
// block that separates the object from its copies.
#include <gtest/gtest.h>

#include "output_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;

// A 3 x 2 page of six distinct colours; the turned pages below name them by position.
unsigned six(LONG x, LONG y) { return 0x102030u * static_cast<unsigned>(1 + x + 3 * y); }
// Pixel (0, 0) of the turned page is six(0, 1), the old bottom-left, which is 4 * 0x102030 =
// 0x4080C0.
unsigned quarter(LONG x, LONG y) { return six(y, 1 - x); }   // 2 x 3: the top-left pixel is now top-right
// Both axes run backwards: (0, 0) shows six(2, 1), the old bottom-right.
unsigned half(LONG x, LONG y) { return six(2 - x, 1 - y); }  // 3 x 2
// Pixel (0, 0) shows six(2, 0), the old top-right, as a turn to the left brings it there.
unsigned three(LONG x, LONG y) { return six(2 - y, x); }     // 2 x 3: a quarter turn counter-clockwise

class Rotation : public GdiplusTest {};

// What a 3 x 2 page must look like after count quarter turns: its new size, and the function that
// gives each pixel.
struct TurnCase {
    UINT count;
    LONG width, height;
    unsigned (*pattern)(LONG x, LONG y);
};

// Only the count modulo 4 matters: 5 acts as 1, 6 as 2, and 0xffffffff, which is 4 * 1073741823 +
// 3, as 3. The largest UINT also shows that the count is not taken as -1 or used up in a long
// loop.
TEST_F(Rotation, EachCountPlacesThePixelsAsItsQuarterTurnsDo) {
    const TurnCase cases[] = {{1, 2, 3, quarter},         {2, 3, 2, half}, {3, 2, 3, three}, {5, 2, 3, quarter},
                              {0xffffffffu, 2, 3, three}, {6, 3, 2, half}};
    for (const TurnCase& c : cases) {
        CVellumcraft image;
        ASSERT_TRUE(take_page(image, 3, 2, six));
        ASSERT_EQ(image.rotate_multiple_90(c.count), vc::status_ok) << c.count;
        EXPECT_TRUE(page_is(image, c.width, c.height, c.pattern)) << "count " << c.count;
        const PageFacts facts = facts_of(image);
        // The rectangle is inclusive, so a page 2 pixels wide has right == 1.
        EXPECT_EQ(facts.rect.right, c.width - 1);
        EXPECT_EQ(facts.rect.bottom, c.height - 1);
        // The bitwise or is zero only when both edges are zero.
        EXPECT_EQ(facts.rect.left | facts.rect.top, 0);
        EXPECT_EQ(facts.bits, 24);
        EXPECT_EQ(facts.pages, 1u);
        // Rows are padded to a multiple of four bytes. A width of 2 gives (6 + 3) & ~3 = 8 bytes
        // times 3 rows, a width of 3 gives 12 bytes times 2 rows: 24 either way.
        EXPECT_EQ(facts.area, static_cast<DWORD>(((3 * c.width + 3) & ~3) * c.height));
    }
}

TEST_F(Rotation, ATurnResetsZoomAndScrollingAndKeepsTheLayout) {
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 3, 2, six));
    // Moves the view first, so that the resets checked below have something to undo.
    move_view(image);
    const View before = view_of(image);
    ASSERT_EQ(image.rotate_multiple_90(1), vc::status_ok);
    const View after = view_of(image);
    EXPECT_EQ(after.zoom, 100u);
    EXPECT_EQ(after.scroll_x, 0);
    EXPECT_EQ(after.scroll_y, 0);
    EXPECT_EQ(std::memcmp(&after.display, &before.display, sizeof before.display), 0);
}

// The comparison covers the padding too: each row holds 9 bytes of pixels and 3 of padding, and a
// turn that left rubbish in the padding would fail here although all pixels match.
TEST_F(Rotation, TwoHalfTurnsGiveThePageBackByteForByte) {
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 3, 2, six));
    const std::vector<BYTE> before = page_rows(image);
    ASSERT_EQ(image.rotate_multiple_90(2), vc::status_ok);
    ASSERT_EQ(image.rotate_multiple_90(2), vc::status_ok);
    EXPECT_EQ(page_rows(image), before);
}

// A multiple of four answers status_ok before the lack of an image can count as a failure, whereas
// the other counts fail on an empty object.
TEST_F(Rotation, WholeTurnsDoNothingEvenWithoutAnImage) {
    for (UINT count : {0u, 4u, 8u}) {
        CVellumcraft image;
        ASSERT_TRUE(take_page(image, 3, 2, six));
        move_view(image);
        const PageFacts facts = facts_of(image);
        const View view = view_of(image);
        const std::vector<BYTE> rows = page_rows(image);
        EXPECT_EQ(image.rotate_multiple_90(count), vc::status_ok);
        EXPECT_TRUE(facts_of(image) == facts) << count;
        EXPECT_TRUE(view_of(image) == view) << count;
        EXPECT_EQ(page_rows(image), rows);

        CVellumcraft empty;
        EXPECT_EQ(empty.rotate_multiple_90(count), vc::status_ok);
        EXPECT_FALSE(empty.image_is_valid());
    }
}

// One empty object takes all the counts in turn, so a failed turn must also leave it empty for the
// next one.
TEST_F(Rotation, WithoutAnImageATurnFails) {
    CVellumcraft empty;
    for (UINT count : {1u, 2u, 3u, 5u}) EXPECT_EQ(empty.rotate_multiple_90(count), vc::status_imaging_failed);
    EXPECT_FALSE(empty.image_is_valid());
}

TEST_F(Rotation, ATurnGivesTheObjectABlockOfItsOwnAndItsCopyKeepsTheOldPage) {
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 3, 2, six));
    const CVellumcraft copy(image);
    HGLOBAL old_block = block_of(image);
    // Confirms that the block is really shared before the turn; without that, the holder counts
    // below would prove nothing.
    ASSERT_EQ(holders(old_block), 2u);
    ASSERT_EQ(image.rotate_multiple_90(1), vc::status_ok);
    EXPECT_NE(block_of(image), old_block);
    EXPECT_EQ(holders(block_of(image)), 1u);
    EXPECT_EQ(holders(old_block), 1u);
    EXPECT_EQ(block_of(copy), old_block);
    EXPECT_EQ(header_of(copy).biWidth, 3);
    EXPECT_EQ(header_of(copy).biHeight, 2);
    EXPECT_TRUE(page_is(copy, 3, 2, six));
    EXPECT_TRUE(page_is(image, 2, 3, quarter));
}

// A page wider than the turn's blocks, with odd sizes: every pixel still lands in its place.
unsigned busy(LONG x, LONG y) { return static_cast<unsigned>(x * 7919 + y * 104729) & 0xffffffu; }

// Both directions need padding: 1031 pixels take 3093 bytes in a row of 3096, and 45 pixels take
// 135 in 136. One quarter turn and then three more make a whole turn, which must restore the page.
TEST_F(Rotation, LargerPagesTurnExactly) {
    const LONG w = 1031, h = 45;
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, w, h, busy));
    ASSERT_EQ(image.rotate_multiple_90(1), vc::status_ok);
    // The turned page is 45 x 1031, so y runs to w and x to h. Pixel (x, y) comes from (y, 44 - x)
    // of the page taken in.
    for (LONG y = 0; y < w; ++y)
        for (LONG x = 0; x < h; ++x) ASSERT_EQ(page_pixel(image, x, y), busy(y, h - 1 - x)) << x << ", " << y;
    ASSERT_EQ(image.rotate_multiple_90(3), vc::status_ok);
    EXPECT_TRUE(page_is(image, w, h, busy));
}

TEST_F(Rotation, ATurnKeepsTheSizeOfThePixels) {
    // A quarter turn exchanges the axes' resolutions and a half turn keeps them, on both builds.
    const struct {
        UINT turns;
        LONG x, y;
    } cases[] = {{1, 150, 300}, {2, 300, 150}, {3, 150, 300}, {5, 150, 300}};
    // Each page starts at 300 x 150 dpi; the unequal values make an exchange of the axes visible.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turns);
        CVellumcraft image;
        ASSERT_TRUE(take_page(image, 3, 2, six, 300, 150));
        ASSERT_EQ(image.rotate_multiple_90(c.turns), vc::status_ok);
        LONG x = 0, y = 0;
        image.image_resolution_get(x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        const BITMAPINFOHEADER header = header_of(image);
        // The header stores whole pixels per metre: 300 dpi becomes 11811 and 150 dpi becomes
        // 5906, rounded by the added half.
        EXPECT_EQ(header.biXPelsPerMeter, static_cast<LONG>(c.x / 0.0254 + 0.5));
        EXPECT_EQ(header.biYPelsPerMeter, static_cast<LONG>(c.y / 0.0254 + 0.5));
    }
}

TEST_F(Rotation, AResolutionSetByTheHostIsCarriedOverATurn) {
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 3, 2, six, 96, 96));
    // Overrides the 96 dpi that came with the DIB, so a turn that went back to the imported value
    // would show.
    image.image_resolution_set(150, 150);
    ASSERT_EQ(image.rotate_multiple_90(1), vc::status_ok);
    LONG x = 0, y = 0;
    image.image_resolution_get(x, y);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 150);
}

}  // namespace
