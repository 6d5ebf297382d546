// Drawing bounded by the target, through the stand-in's seam: a drawing area of 60000 x 60000 pixels into a
// 64 x 64 memory DC asks for no frame beyond the target's.
#include <gtest/gtest.h>

#include "Vellumcraft.h"
#include "display_support.h"
#include "test_support.h"
#include "vcplatform_seam.h"

namespace {

using Vellumcrafting::CVellumcraft;

unsigned grey(LONG, LONG) { return 0x808080; }

class ClipBoundedSeam : public vctest::GdiplusTest {
protected:
    void TearDown() override { vcplatform::seam::limit_picture_bytes(0); }
};

TEST_F(ClipBoundedSeam, AHugeDrawingAreaIntoASmallTargetTakesTheTargetsFrameOnly) {
    CVellumcraft image;
    vcdisplay::take_page(image, 40, 30, grey);
    image.device_rect_set({0, 0, 60000, 60000});
    vcdisplay::MemoryDC target(64, 64);
    ASSERT_TRUE(target.ready());
    // A frame of the whole area would be 14 GB; one of the target's is 16 KiB.
    vcplatform::seam::limit_picture_bytes(std::size_t(1) << 20);
    EXPECT_EQ(image.display_image(target.dc(), RGB(1, 2, 3), Gdiplus::Color(0, 0, 0, 0)), Vellumcrafting::status_ok);
    EXPECT_EQ(target.pixel(0, 0), 0x010203u);  // background: the page lies at the middle of the area
}

}  // namespace
