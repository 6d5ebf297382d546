/*
 * Pins down what a CVellumcraft reports while it holds no page, and that assignment carries its
 * resolution along. expect_empty is applied to new, copied and assigned objects. No page is loaded
 * here, so the resolution is the only state the tests set.
 */
#include <gtest/gtest.h>

#include "Vellumcraft.h"

using Vellumcrafting::CVellumcraft;

namespace {

void expect_empty(const CVellumcraft& image) {
    EXPECT_FALSE(image.image_is_valid());
    // The outputs start with values other than zero, so a getter that left one untouched would be
    // noticed.
    LONG width = -1, height = -1;
    WORD bits = 99;
    image.image_dimensions_get(width, height, bits);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(bits, 0);
    RECT rect{1, 2, 3, 4};
    image.image_rect_get(rect);
    // The combined bits are 0 only if all four edges are 0.
    EXPECT_EQ(rect.left | rect.top | rect.right | rect.bottom, 0);
    UINT pages = 7;
    image.page_count_get(pages);
    EXPECT_EQ(pages, 0u);
}

TEST(ImageObject, NewObjectIsEmpty) {
    CVellumcraft image;
    expect_empty(image);
    LONG x = -1, y = -1;
    image.image_resolution_get(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // A marker that is not null and is never followed as a pointer; the getter must overwrite it.
    HGLOBAL block = reinterpret_cast<HGLOBAL>(1);
    image.image_DIB_pntr_get(block);
    EXPECT_EQ(block, nullptr);
}

TEST(ImageObject, CopiesOfAnEmptyObjectAreEmpty) {
    CVellumcraft original;
    CVellumcraft copy(original);
    CVellumcraft assigned;
    assigned = original;
    expect_empty(copy);
    expect_empty(assigned);
}

TEST(ImageObject, ResolutionSetChangesOnlyTheResolution) {
    CVellumcraft image;
    image.image_resolution_set(300, 150);
    LONG x = 0, y = 0;
    image.image_resolution_get(x, y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 150);
    expect_empty(image);
}

TEST(ImageObject, AssignmentTakesTheSourcesStateAndSelfAssignmentChangesNothing) {
    CVellumcraft source;
    source.image_resolution_set(72, 96);
    CVellumcraft target;
    target = source;
    LONG x = 0, y = 0;
    target.image_resolution_get(x, y);
    EXPECT_EQ(x, 72);
    EXPECT_EQ(y, 96);
    // Assigning through a reference avoids the compiler warning that a plain self-assignment can
    // draw.
    CVellumcraft& alias = target;
    target = alias;
    target.image_resolution_get(x, y);
    EXPECT_EQ(x, 72);
    EXPECT_EQ(y, 96);
}

}  // namespace
