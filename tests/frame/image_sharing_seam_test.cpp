// Copies, assignment and destruction of objects holding real pages: the block is shared, counted and
// freed exactly once, by its last holder.
#include <gtest/gtest.h>
#include <vcplatform_seam.h>

#include <cstring>
#include <memory>

#include "frame/dib_registry.h"
#include "test_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using Vellumcrafting::DIB_registry_adjust;
namespace seam = vcplatform::seam;

// On the usual 3 by 2 page the factor runs from 1 to 6, so all six pixels differ.
unsigned pattern(LONG x, LONG y) { return 0x112233u * static_cast<unsigned>(1 + x + 3 * y); }

// The handle is only borrowed: asking for it adds no holder, so it may dangle once the last image
// has let go.
HGLOBAL block_of(const CVellumcraft& image) {
    HGLOBAL block = nullptr;
    image.image_DIB_pntr_get(block);
    return block;
}

// Adding a probe holder is how the count is read. With two holders the add answers 3, the drop
// restores 2, and 3 less the probe gives 2.
UINT32 holders(HGLOBAL handle) {
    const UINT32 with_probe = DIB_registry_adjust(handle, true);
    DIB_registry_adjust(handle, false);
    return with_probe - 1;
}

class ImageSharing : public vctest::GdiplusTest {
protected:
    void fill(CVellumcraft& image, LONG width = 3) {
        HGLOBAL host = vctest::make_pattern_dib(width, 2, pattern);
        ASSERT_EQ(image.image_import_DIB(host), Vellumcrafting::status_ok);
        GlobalFree(host);
    }
};

TEST_F(ImageSharing, ACopySharesTheBlockAndTheLastHolderFreesIt) {
    auto original = std::make_unique<CVellumcraft>();
    fill(*original);
    HGLOBAL block = block_of(*original);
    auto copy = std::make_unique<CVellumcraft>(*original);
    EXPECT_EQ(block_of(*copy), block);
    EXPECT_EQ(holders(block), 2u);
    original.reset();
    EXPECT_EQ(seam::times_freed(block), 0);
    // Three pixels take 9 bytes, padded to 12, and two rows make 24. Reading them also shows that
    // the page outlives the original.
    EXPECT_EQ(vctest::page_rows(*copy).size(), 24u);
    copy.reset();
    EXPECT_EQ(seam::times_freed(block), 1);
}

TEST_F(ImageSharing, SelfAssignmentAndAssignmentBetweenSharersChangeNoCount) {
    CVellumcraft a;
    fill(a);
    HGLOBAL block = block_of(a);
    CVellumcraft& alias = a;
    // The object is the only holder here, so letting its block go before taking the source's would
    // free the page it is about to keep.
    a = alias;
    EXPECT_EQ(holders(block), 1u);
    CVellumcraft b(a);
    b = a;
    a = b;
    EXPECT_EQ(holders(block), 2u);
    EXPECT_EQ(seam::times_freed(block), 0);
}

TEST_F(ImageSharing, AssigningAnEmptyObjectToTheOnlyHolderFreesTheBlock) {
    CVellumcraft target;
    fill(target);
    HGLOBAL block = block_of(target);
    CVellumcraft empty;
    // The empty source gets a resolution and a view of its own, to show that assignment takes
    // these over even when there is no page.
    empty.image_resolution_set(12, 34);
    empty.device_rect_set(RECT{0, 0, 50, 40});
    target = empty;
    EXPECT_EQ(seam::times_freed(block), 1);
    EXPECT_FALSE(target.image_is_valid());
    LONG x = 0, y = 0;
    target.image_resolution_get(x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
    LONG width = -1, height = -1;
    WORD bits = 1;
    target.image_dimensions_get(width, height, bits);
    EXPECT_EQ(width | height | bits, 0);
    RECT display{}, expected{};
    target.device_rect_get(display);
    empty.device_rect_get(expected);
    // A RECT is four LONGs with no padding between them, so comparing the raw bytes compares
    // exactly the four edges.
    EXPECT_EQ(std::memcmp(&display, &expected, sizeof(RECT)), 0);
}

TEST_F(ImageSharing, AssignmentTakesTheSourcesViewAndDropsTheOldBlock) {
    CVellumcraft source, target;
    // The two pages are imported separately, so each object starts with a block of its own and the
    // target has one to give up.
    fill(source, 5);
    fill(target, 2);
    HGLOBAL old_block = block_of(target);
    source.device_rect_set(RECT{0, 0, 80, 60});
    source.display_zoom_set(300);
    UINT position = 4;
    source.display_scroll_image(SB_HORZ, SB_THUMBTRACK, position, 100);
    target = source;
    EXPECT_EQ(seam::times_freed(old_block), 1);
    EXPECT_EQ(block_of(target), block_of(source));
    INT scroll = 0;
    target.get_scroll_pos(SB_HORZ, scroll);
    EXPECT_EQ(scroll, 4);
    RECT a{}, b{};
    target.device_rect_get(a);
    source.device_rect_get(b);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(RECT)), 0);
    UINT zoom = 0;
    target.display_zoom_describe(RECT{0, 0, 80, 60}, zoom);
    EXPECT_EQ(zoom, 300u);
}

TEST_F(ImageSharing, SettingTheResolutionLeavesTheHeaderAndTheBlock) {
    CVellumcraft image;
    fill(image);
    const std::vector<BYTE> rows = vctest::page_rows(image);
    BITMAPINFOHEADER before{};
    // The copy reads straight through the handle, which works only for fixed memory, where the
    // handle is the address. The header stands at its start.
    std::memcpy(&before, block_of(image), sizeof before);
    image.image_resolution_set(600, 600);
    BITMAPINFOHEADER after{};
    std::memcpy(&after, block_of(image), sizeof after);
    // The new resolution is kept in the object alone. Written into the header, it would reach
    // every other holder of the block.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(vctest::page_rows(image), rows);
    LONG width = 0, height = 0;
    WORD bits = 0;
    image.image_dimensions_get(width, height, bits);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(bits, 24);
}

TEST_F(ImageSharing, CopiesOfAnEmptyObjectFreeNothing) {
    // The record also covers what ran earlier, so the test compares two readings and doesn't
    // expect zeros.
    const seam::MemoryRecord before = seam::memory_record();
    {
        CVellumcraft empty;
        CVellumcraft copy(empty);
        CVellumcraft assigned;
        assigned = copy;
    }
    const seam::MemoryRecord after = seam::memory_record();
    EXPECT_EQ(after.frees, before.frees);
    EXPECT_EQ(after.failed_frees, before.failed_frees);
}

}  // namespace
