// Memory failures, locking and freeing around image_import_DIB, observed through the stand-in's seam.
#include <gtest/gtest.h>
#include <vcplatform_seam.h>

#include "acquire_support.h"
#include "test_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;
namespace seam = vcplatform::seam;

// The tests import host DIBs into an image while the seam makes a chosen global allocation fail or
// counts what is freed. Most start from a filled image, take its facts and view, run
// image_import_DIB and compare what remains. Others share one block between two images and follow
// its reference count down to the single free. The pixel function gives neighbouring pixels
// different colours: (3, 2) has factor 14 and so 0x8c9aa8.
unsigned pattern(LONG x, LONG y) { return 0x0a0b0cu * static_cast<unsigned>(1 + x + 5 * y); }

class DibExchangeSeam : public GdiplusTest {
protected:
    // Disarms the allocation failure, so that one armed by a test can't reach the next one.
    void TearDown() override { seam::fail_global_alloc_after(-1); }
    // An object holding a 4 x 3 page, zoomed and scrolled.
    void fill(CVellumcraft& image) {
        // The host block is freed when fill returns, so the image must keep its page in a block of
        // its own.
        HostBlock host(make_pattern_dib(4, 3, pattern));
        // A failed ASSERT leaves only fill; the calling test carries on with an image that has no
        // page.
        ASSERT_EQ(image.image_import_DIB(host.get()), vc::status_ok);
        move_view(image);
    }
};

// The low byte of GlobalFlags is the lock count, so 0 means that every GlobalLock was matched by
// an unlock.
bool unlocked(HGLOBAL host) { return (GlobalFlags(host) & 0xffu) == 0; }

TEST_F(DibExchangeSeam, AWorkingCopyThatCantBeHadChangesNothing) {
    CVellumcraft image;
    fill(image);
    const PageFacts facts = facts_of(image);
    const View view = view_of(image);
    HostBlock host(make_pattern_dib(2, 2, pattern));
    // The argument is the number of allocations that still succeed. The host block is therefore
    // made before this line, or it would take the failure itself.
    seam::fail_global_alloc_after(0);  // the working copy is the first allocation
    EXPECT_EQ(image.image_import_DIB(host.get()), vc::status_out_of_memory);
    EXPECT_TRUE(facts_of(image) == facts);
    EXPECT_TRUE(view_of(image) == view);
    // Reads the width from the block, not from the object's fields, which shows that the old
    // 4-pixel page is still in memory.
    EXPECT_EQ(header_of(image).biWidth, 4);
    EXPECT_TRUE(unlocked(host.get()));
    EXPECT_EQ(holders(host.get()), 0u);
}

// Here the failure comes after the old page has been given up, so the object ends with no block
// but with the header, resolution and page count of the new page.
TEST_F(DibExchangeSeam, ABlockThatCantBeHadLeavesNoImageAndTheNewPageState) {
    CVellumcraft image;
    fill(image);
    RECT rect_before{};
    image.image_rect_get(rect_before);
    HGLOBAL old_block = block_of(image);
    // 11811 and 2835 pixels per metre times 0.0254 give the 300 and 72 dpi expected below. Each
    // row of two 24-bit pixels takes 6 bytes, padded to 8, hence 16 bytes for two rows.
    HostBlock host(DibBytes(2, 2, 24, BI_RGB, 40, 11811, 2835).rows(std::vector<BYTE>(16, 7)).global());
    const seam::HandleRecord handles = seam::handle_record();
    seam::fail_global_alloc_after(1);  // the working copy is had, the block is not
    EXPECT_EQ(image.image_import_DIB(host.get()), vc::status_out_of_memory);
    EXPECT_FALSE(image.image_is_valid());
    EXPECT_EQ(seam::times_freed(old_block), 1);
    LONG width = 0, height = 0;
    WORD bits = 0;
    image.image_dimensions_get(width, height, bits);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(bits, 32) << "the header of the intermediate bitmap";
    LONG x = 0, y = 0;
    image.image_resolution_get(x, y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 72);
    UINT pages = 0;
    image.page_count_get(pages);
    EXPECT_EQ(pages, 1u);
    const View view = view_of(image);
    // fill had zoomed to 200, so 100 shows that the zoom was reset although the import failed.
    EXPECT_EQ(view.zoom, 100u);
    EXPECT_EQ(view.scroll_x, 7) << "scrolling is reset only on success";
    RECT rect_after{};
    image.image_rect_get(rect_after);
    EXPECT_EQ(std::memcmp(&rect_before, &rect_after, sizeof(RECT)), 0);
    EXPECT_TRUE(unlocked(host.get()));
    const seam::HandleRecord after = seam::handle_record();
    EXPECT_EQ(after.images, handles.images);
    EXPECT_EQ(after.gdi_bitmaps, handles.gdi_bitmaps);
}

TEST_F(DibExchangeSeam, AHandleThatCantBeLockedChangesNothing) {
    CVellumcraft image;
    fill(image);
    const PageFacts facts = facts_of(image);
    // A handle already freed stands for one that can't be locked; the import reports it with the
    // same status as a lack of memory.
    HGLOBAL gone = GlobalAlloc(GMEM_MOVEABLE, 64);
    ASSERT_EQ(GlobalFree(gone), nullptr);
    EXPECT_EQ(image.image_import_DIB(gone), vc::status_out_of_memory);
    EXPECT_TRUE(facts_of(image) == facts);
    EXPECT_EQ(holders(gone), 0u);
}

TEST_F(DibExchangeSeam, EveryPathReleasesWhatItMadeAndUnlocksTheHost) {
    HostBlock good(make_pattern_dib(3, 2, pattern));
    DibBytes refused_bytes(3, 2, 24);
    // The pixel data is complete, two rows of 12 bytes, so the plane count is the only reason for
    // refusal.
    refused_bytes.header().biPlanes = 3;
    HostBlock refused(refused_bytes.rows(std::vector<BYTE>(24, 0)).global());
    // The header promises 200 rows of 12 bytes, 2400 in all, but only 24 bytes follow it.
    HostBlock short_block(DibBytes(3, 200, 24).rows(std::vector<BYTE>(24, 0)).global());
    // Recorded once the host blocks exist and compared after the inner scope has destroyed the
    // image, so any difference comes from the imports.
    const seam::MemoryRecord memory = seam::memory_record();
    const seam::HandleRecord handles = seam::handle_record();
    {
        CVellumcraft image;
        EXPECT_EQ(image.image_import_DIB(good.get()), vc::status_ok);
        EXPECT_EQ(image.image_import_DIB(refused.get()), vc::status_imaging_failed);
        EXPECT_EQ(image.image_import_DIB(good.get()), vc::status_ok);
        EXPECT_EQ(image.image_import_DIB(short_block.get()), vc::status_imaging_failed);
        EXPECT_EQ(image.image_import_DIB(nullptr), vc::status_out_of_memory);
    }
    for (HGLOBAL host : {good.get(), refused.get(), short_block.get()}) EXPECT_TRUE(unlocked(host));
    const seam::MemoryRecord after = seam::memory_record();
    EXPECT_EQ(after.live_blocks, memory.live_blocks);
    EXPECT_EQ(after.failed_frees, memory.failed_frees);
    EXPECT_EQ(seam::handle_record().images, handles.images);
    EXPECT_EQ(seam::handle_record().gdi_bitmaps, handles.gdi_bitmaps);
}

TEST_F(DibExchangeSeam, ASharedBlockIsFreedOnceByItsLastHolder) {
    auto a = std::make_unique<CVellumcraft>();
    fill(*a);
    HGLOBAL block = block_of(*a);
    auto b = std::make_unique<CVellumcraft>();
    // Importing a block that another image holds shares it instead of copying it. With a copy,
    // a.reset() would be the last drop and free the block at once.
    ASSERT_EQ(b->image_import_DIB(block), vc::status_ok);
    a.reset();
    EXPECT_EQ(seam::times_freed(block), 0);
    b.reset();
    EXPECT_EQ(seam::times_freed(block), 1);
}

TEST_F(DibExchangeSeam, ReplacingASharedPageFreesNothingAndTheLastReplacementFreesIt) {
    CVellumcraft a, b;
    fill(a);
    HGLOBAL block = block_of(a);
    ASSERT_EQ(b.image_import_DIB(block), vc::status_ok);
    HostBlock host(make_pattern_dib(1, 1, pattern));
    // a moves to a page of its own, taking the count of the shared block from 2 to 1.
    ASSERT_EQ(a.image_import_DIB(host.get()), vc::status_ok);
    EXPECT_EQ(seam::times_freed(block), 0);
    EXPECT_EQ(holders(block), 1u);
    // b was the last holder, so this replacement takes the count to 0 and frees the block while
    // both images are still alive.
    ASSERT_EQ(b.image_import_DIB(host.get()), vc::status_ok);
    EXPECT_EQ(seam::times_freed(block), 1);
}

}  // namespace
