// Inverting the page in place: every byte of the pixel area complemented, fill bytes included, for every
// holder of the block.
#include <gtest/gtest.h>

#include "output_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;

// On the 67-wide page the sums pass 24 bits. That does no harm, as its bytes are only compared
// with themselves before and after.
unsigned colours(LONG x, LONG y) { return 0x0a1b2cu + 0x112233u * static_cast<unsigned>(x + 2 * y); }

class Inversion : public GdiplusTest {};

TEST_F(Inversion, WithoutAnImageThereIsNothingToInvert) {
    CVellumcraft empty;
    EXPECT_EQ(empty.IP_contrast_invert(), vc::status_no_image);
    EXPECT_FALSE(empty.image_is_valid());
}

TEST_F(Inversion, EveryByteIsComplementedAndNothingElseChanges) {
    // 5 wide: rows of 15 pixel bytes and one fill byte. 67 wide: enough bytes for the wide loop.
    for (LONG width : {5, 67}) {
        CVellumcraft image;
        ASSERT_TRUE(take_page(image, width, 3, colours, 300, 150));
        // The view is changed before it is recorded, so an inversion that put it back to its
        // defaults would fail the comparison below.
        move_view(image);
        const PageFacts facts = facts_of(image);
        const View view = view_of(image);
        const BITMAPINFOHEADER header = header_of(image);
        const std::vector<BYTE> before = page_rows(image);
        ASSERT_EQ(image.IP_contrast_invert(), vc::status_ok);
        const std::vector<BYTE> after = page_rows(image);
        ASSERT_EQ(after.size(), before.size());
        // The complement is worked out as an int, so it has to be cut back to a byte: 0x0f becomes
        // 0xfffffff0 and then 0xf0.
        for (std::size_t i = 0; i < before.size(); ++i) ASSERT_EQ(after[i], BYTE(~before[i])) << i;
        EXPECT_TRUE(facts_of(image) == facts);
        EXPECT_TRUE(view_of(image) == view);
        EXPECT_EQ(std::memcmp(&header, block_of(image), sizeof header), 0);
    }
}

TEST_F(Inversion, FillBytesReadFFAfterOneInversionAndZeroAfterTwo) {
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 1, 3, colours));
    const std::vector<BYTE> original = page_rows(image);
    // One pixel is 3 bytes and one fill byte, so three rows make 12 and the fill bytes stand at 3,
    // 7 and 11.
    ASSERT_EQ(original.size(), 12u);
    ASSERT_EQ(image.IP_contrast_invert(), vc::status_ok);
    for (std::size_t row = 0; row < 3; ++row) EXPECT_EQ(page_rows(image)[4 * row + 3], 0xff) << row;
    ASSERT_EQ(image.IP_contrast_invert(), vc::status_ok);
    for (std::size_t row = 0; row < 3; ++row) EXPECT_EQ(page_rows(image)[4 * row + 3], 0) << row;
    EXPECT_EQ(page_rows(image), original);
}

TEST_F(Inversion, EveryHolderOfTheBlockSeesTheInvertedPage) {
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 5, 2, colours));
    CVellumcraft copy(image);
    CVellumcraft sharer;
    // The block is already in the registry, so this import shares it instead of making another,
    // and the sharer becomes the third holder.
    ASSERT_EQ(sharer.image_import_DIB(block_of(image)), vc::status_ok);
    const std::vector<BYTE> before = page_rows(image);
    ASSERT_EQ(copy.IP_contrast_invert(), vc::status_ok);
    // The inversion must not give the copy a block of its own, or the other two would keep the old
    // page.
    EXPECT_EQ(block_of(copy), block_of(image));
    EXPECT_EQ(holders(block_of(image)), 3u);
    for (const CVellumcraft* holder : {&image, &copy, &sharer}) {
        const std::vector<BYTE> rows = page_rows(*holder);
        for (std::size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(rows[i], BYTE(~before[i]));
    }
    // The mask clears the top byte that the complement sets: 0x0a1b2c becomes 0xf5e4d3.
    EXPECT_EQ(page_pixel(image, 0, 0), ~colours(0, 0) & 0xffffffu);
}

}  // namespace
