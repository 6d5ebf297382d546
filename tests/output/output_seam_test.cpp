// Saving and turning observed through the stand-in's seam: GDI+ objects released on every path, and
// the failures that can only be provoked from inside the platform.
#include <gtest/gtest.h>
#include <vcplatform_seam.h>

#include <filesystem>

#include "output_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;
namespace seam = vcplatform::seam;

// Numbers the pixels of a 4 x 3 page from 0 to 11 through x + 4 * y, so no two share a colour. The
// last one is 0x203040 + 11 * 0x010203 = 0x2B4661, and no channel carries into the next.
unsigned colours(LONG x, LONG y) { return 0x203040u + 0x010203u * static_cast<unsigned>(x + 4 * y); }

class OutputSeam : public GdiplusTest {
protected:
    // The allocation countdown lives in the seam, not in the fixture, so it is switched off here
    // even if a test ends early; otherwise it would reach the next test.
    void TearDown() override { seam::fail_global_alloc_after(-1); }
    ScratchFolder scratch;
};

// Compares with an earlier count instead of zero, so objects that were alive before the call under
// test do not matter.
void expect_no_handles_left(const seam::HandleRecord& before) {
    const seam::HandleRecord after = seam::handle_record();
    EXPECT_EQ(after.images, before.images);
    EXPECT_EQ(after.gdi_bitmaps, before.gdi_bitmaps);
}

TEST_F(OutputSeam, SavesReleaseTheirBitmapWhetherTheySucceedOrFail) {
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 4, 3, colours));
    const seam::HandleRecord before = seam::handle_record();
    // The folder "missing" is never created, so the second save passes the argument checks and
    // fails at the file itself.
    const std::string good = scratch.path("page.png"), bad = scratch.path("missing/page.png");
    EXPECT_EQ(image.save_file(good.c_str(), static_cast<UINT>(good.size()), CVellumcraft::save_mode_png),
              vc::status_ok);
    EXPECT_EQ(image.save_file(bad.c_str(), static_cast<UINT>(bad.size()), CVellumcraft::save_mode_png),
              vc::status_save_failed);
    expect_no_handles_left(before);
}

TEST_F(OutputSeam, AFailedTurnLeavesThePageAsItWas) {
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 4, 3, colours));
    move_view(image);
    const PageFacts facts = facts_of(image);
    const View view = view_of(image);
    const std::vector<BYTE> rows = page_rows(image);
    const seam::HandleRecord before = seam::handle_record();
    // Armed only after the import and the snapshots, so that the turn is the first call to meet
    // it.
    seam::fail_next_rotate_flip(Gdiplus::OutOfMemory);
    EXPECT_EQ(image.rotate_multiple_90(1), vc::status_rotate_failed);
    EXPECT_TRUE(facts_of(image) == facts);
    EXPECT_TRUE(view_of(image) == view);
    EXPECT_EQ(page_rows(image), rows);
    expect_no_handles_left(before);
}

TEST_F(OutputSeam, ATurnWhoseNewBlockCannotBeHadDropsThePage) {
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 4, 3, colours));
    // The copy is a second holder of the block, which must outlive the image's letting go of it.
    const CVellumcraft copy(image);
    HGLOBAL shared = block_of(image);
    const seam::HandleRecord before = seam::handle_record();
    seam::fail_global_alloc_after(0);
    EXPECT_EQ(image.rotate_multiple_90(1), vc::status_out_of_memory);
    seam::fail_global_alloc_after(-1);
    EXPECT_FALSE(image.image_is_valid());
    // The copy still holds the old block, now alone.
    EXPECT_EQ(block_of(copy), shared);
    EXPECT_EQ(holders(shared), 1u);
    EXPECT_EQ(seam::times_freed(shared), 0);
    EXPECT_TRUE(page_is(copy, 4, 3, colours));
    expect_no_handles_left(before);
}

TEST_F(OutputSeam, ATurnFreesTheOldBlockWhenNoOneElseHoldsIt) {
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 4, 3, colours));
    // After the turn this handle is only a key for times_freed; the memory behind it is gone.
    HGLOBAL old_block = block_of(image);
    const seam::HandleRecord before = seam::handle_record();
    ASSERT_EQ(image.rotate_multiple_90(3), vc::status_ok);
    EXPECT_EQ(seam::times_freed(old_block), 1);
    expect_no_handles_left(before);
}

}  // namespace
