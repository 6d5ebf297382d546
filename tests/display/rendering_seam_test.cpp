// display_image through the stand-in's seam: what it creates, releases and draws when GDI+ fails.
#include <gtest/gtest.h>

#include "Vellumcraft.h"
#include "display_support.h"
#include "test_support.h"
#include "vcplatform_seam.h"

using vcdisplay::MemoryDC;
using Vellumcrafting::CVellumcraft;

namespace {

unsigned grey(LONG, LONG) { return 0x808080; }

// The 40 x 30 page leaves a margin inside the 60 x 50 area, and the target starts in a colour that
// is neither the page's nor a background used here, so a stray write shows up as a changed pixel.
class RenderingSeam : public vctest::GdiplusTest {
protected:
    void SetUp() override {
        vcdisplay::take_page(image, 40, 30, grey);
        image.device_rect_set({0, 0, 60, 50});
        target.fill(0x0a0b0c);
    }
    // The planned failure lives in the seam, not in the fixture, so without this reset it could
    // reach the next test's draws.
    void TearDown() override { vcplatform::seam::fail_image_draw_after(-1, Gdiplus::Ok); }
    // Compared kind by kind, so a leaked object of one kind can't be hidden by an extra release of
    // another.
    static bool same(const vcplatform::seam::HandleRecord& a, const vcplatform::seam::HandleRecord& b) {
        return a.images == b.images && a.graphics == b.graphics && a.brushes == b.brushes &&
               a.image_attributes == b.image_attributes && a.device_contexts == b.device_contexts &&
               a.gdi_bitmaps == b.gdi_bitmaps;
    }
    CVellumcraft image;
    MemoryDC target{60, 50};
};

TEST_F(RenderingSeam, EveryObjectIsReleasedOnEveryPath) {
    // Taken after SetUp, so whatever the page and the target hold counts on both sides of each
    // comparison.
    const auto before = vcplatform::seam::handle_record();
    EXPECT_EQ(image.display_image(target.dc(), 0, Gdiplus::Color(255, 0, 0, 0)), Vellumcrafting::status_ok);
    EXPECT_TRUE(same(vcplatform::seam::handle_record(), before));
    // With 0 successes the first image draw fails; with 1 that draw succeeds and the next one
    // fails, so display_image has to clean up from two different points.
    for (long successes : {0L, 1L}) {
        vcplatform::seam::fail_image_draw_after(successes, Gdiplus::GenericError);
        EXPECT_EQ(image.display_image(target.dc(), 0, Gdiplus::Color(255, 0, 0, 0)),
                  Vellumcrafting::status_draw_failed);
        EXPECT_TRUE(same(vcplatform::seam::handle_record(), before));
    }
    CVellumcraft empty;
    EXPECT_EQ(empty.display_image(target.dc(), 0, Gdiplus::Color(255, 0, 0, 0)), Vellumcrafting::status_null_pointer);
    EXPECT_TRUE(same(vcplatform::seam::handle_record(), before));
}

TEST_F(RenderingSeam, AFailedFinalDrawReportsTheFailureAndDrawsNothing) {
    vcplatform::seam::fail_image_draw_after(1, Gdiplus::GenericError);
    EXPECT_EQ(image.display_image(target.dc(), RGB(1, 2, 3), Gdiplus::Color(255, 0, 0, 0)),
              Vellumcrafting::status_draw_failed);
    EXPECT_TRUE(target.all(0x0a0b0c));
}

TEST_F(RenderingSeam, ADrawingAreaNeverSetGivesNoOffscreenBitmapAndAFailedDraw) {
    // device_rect_set is never called here, so the page is there but the area to draw it in has no
    // size.
    CVellumcraft unplaced;
    vcdisplay::take_page(unplaced, 4, 4, grey);
    const auto before = vcplatform::seam::handle_record();
    EXPECT_EQ(unplaced.display_image(target.dc(), 0, Gdiplus::Color(255, 0, 0, 0)), Vellumcrafting::status_draw_failed);
    EXPECT_TRUE(same(vcplatform::seam::handle_record(), before));
    EXPECT_TRUE(target.all(0x0a0b0c));
}

}  // namespace
