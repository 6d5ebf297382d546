// Image attributes and the draw that takes them: counted while alive, the wrap mode checked, and a draw
// of the whole image with TileFlipXY the same as the plain scaled draw; anything the stand-in would draw
// otherwise than GDI+ is refused.
#include <gtest/gtest.h>

#include "memory_dc.h"
#include "vcplatform/gdiplus.h"
#include "vcplatform_seam.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Holds a running GDI+, a small opaque page and one attributes object for each test. The page's 3
// x 2 size matters to the tests, since they pass 0, 0, 3, 2 as the source rectangle that covers
// the whole image.
class ImageAttributesDraw : public ::testing::Test {
protected:
    void SetUp() override {
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
        // A 3 x 2 page of distinct pixels.
        ASSERT_EQ(GdipCreateBitmapFromScan0(3, 2, 0, PixelFormat32bppARGB, nullptr, &page), Ok);
        GpGraphics* painter = nullptr;
        ASSERT_EQ(GdipGetImageGraphicsContext(page, &painter), Ok);
        GpSolidFill* brush = nullptr;
        GdipCreateSolidFill(0, &brush);
        // Fills one pixel per step, row by row: i = 4 lands on column 1 of row 1. The multiples of
        // 0x102030 reach 0x60c120 at most, so they never spill into the alpha byte.
        for (int i = 0; i < 6; ++i) {
            GdipSetSolidFillColor(brush, 0xff000000u | static_cast<ARGB>(0x102030 * (i + 1)));
            GdipFillRectangleI(painter, brush, i % 3, i / 3, 1, 1);
        }
        GdipDeleteBrush(brush);
        GdipDeleteGraphics(painter);
        ASSERT_EQ(GdipCreateImageAttributes(&attributes), Ok);
    }
    // The objects are released while GDI+ still runs; after the shutdown these calls would be
    // answered with GdiplusNotInitialized and release nothing.
    void TearDown() override {
        GdipDisposeImageAttributes(attributes);
        GdipDisposeImage(page);
        GdiplusShutdown(token);
    }
    ULONG_PTR token = 0;
    GpBitmap* page = nullptr;
    GpImageAttributes* attributes = nullptr;
};

TEST_F(ImageAttributesDraw, AttributesAreCountedWhileAliveAndTheirWrapModeIsChecked) {
    // The fixture already owns an attributes object, so the counts are compared with this snapshot
    // and not with zero.
    const auto before = vcplatform::seam::handle_record();
    GpImageAttributes* more = nullptr;
    ASSERT_EQ(GdipCreateImageAttributes(&more), Ok);
    EXPECT_EQ(vcplatform::seam::handle_record().image_attributes, before.image_attributes + 1);
    EXPECT_EQ(GdipSetImageAttributesWrapMode(more, WrapModeTileFlipXY, 0, FALSE), Ok);
    // The wrap modes run from WrapModeTile (0) to WrapModeClamp (4), so 5 and -1 are the nearest
    // values outside the range on either side.
    EXPECT_EQ(GdipSetImageAttributesWrapMode(more, static_cast<WrapMode>(5), 0, FALSE), InvalidParameter);
    EXPECT_EQ(GdipSetImageAttributesWrapMode(more, static_cast<WrapMode>(-1), 0, FALSE), InvalidParameter);
    EXPECT_EQ(GdipDisposeImageAttributes(more), Ok);
    EXPECT_EQ(vcplatform::seam::handle_record().image_attributes, before.image_attributes);
    EXPECT_EQ(GdipCreateImageAttributes(nullptr), InvalidParameter);
    EXPECT_EQ(GdipSetImageAttributesWrapMode(nullptr, WrapModeTileFlipXY, 0, FALSE), InvalidParameter);
    EXPECT_EQ(GdipDisposeImageAttributes(nullptr), InvalidParameter);
}

TEST_F(ImageAttributesDraw, TheWholeImageWithMirroredEdgesDrawsAsThePlainScaledDraw) {
    ASSERT_EQ(GdipSetImageAttributesWrapMode(attributes, WrapModeTileFlipXY, 0, FALSE), Ok);
    vchost::MemoryDC plain(16, 12, 32), mirrored(16, 12, 32);
    GpGraphics* onto_plain = nullptr;
    GpGraphics* onto_mirrored = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(plain.dc(), &onto_plain), Ok);
    ASSERT_EQ(GdipCreateFromHDC(mirrored.dc(), &onto_mirrored), Ok);
    // The rectangles cover the page at its own size, enlarged, reduced, and enlarged while cut off
    // by the left edge of the target.
    const struct { INT x, y, width, height; } draws[] = {{1, 2, 3, 2}, {2, 1, 13, 9}, {0, 0, 2, 1}, {-1, 3, 7, 5}};
    // The targets are not cleared between rounds, so both collect the same sequence of draws.
    // Comparing all 16 x 12 pixels also catches anything painted outside the current rectangle.
    for (const auto& d : draws) {
        ASSERT_EQ(GdipDrawImageRectI(onto_plain, page, d.x, d.y, d.width, d.height), Ok);
        ASSERT_EQ(GdipDrawImageRectRectI(onto_mirrored, page, d.x, d.y, d.width, d.height, 0, 0, 3, 2, UnitPixel,
                                         attributes, nullptr, nullptr),
                  Ok);
        // Null attributes have to be accepted for the whole image too. This draw covers the same
        // rectangle, so the comparison is made after both forms have been applied.
        ASSERT_EQ(GdipDrawImageRectRectI(onto_mirrored, page, d.x, d.y, d.width, d.height, 0, 0, 3, 2, UnitPixel,
                                         nullptr, nullptr, nullptr),
                  Ok);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(mirrored.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
    }
    GdipDeleteGraphics(onto_plain);
    GdipDeleteGraphics(onto_mirrored);
}

TEST_F(ImageAttributesDraw, WhatTheStandInCannotDrawAsGdiplusIsRefused) {
    vchost::MemoryDC target(8, 8, 32);
    GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(target.dc(), &graphics), Ok);
    // The destination stays the full 8 x 8 target, leaving the source rectangle, the unit and the
    // attributes as the only possible causes of a refusal.
    auto draw = [&](INT sx, INT sy, INT sw, INT sh, GpUnit unit, GpImageAttributes* with) {
        return GdipDrawImageRectRectI(graphics, page, 0, 0, 8, 8, sx, sy, sw, sh, unit, with, nullptr, nullptr);
    };
    // Each of these four calls departs from the accepted source 0, 0, 3, 2 in pixels: a shifted
    // part, the top row alone, a negative width, and a unit other than pixels.
    EXPECT_EQ(draw(1, 0, 2, 2, UnitPixel, nullptr), NotImplemented);
    EXPECT_EQ(draw(0, 0, 3, 1, UnitPixel, nullptr), NotImplemented);
    EXPECT_EQ(draw(0, 0, -3, 2, UnitPixel, nullptr), NotImplemented);
    EXPECT_EQ(draw(0, 0, 3, 2, UnitInch, nullptr), NotImplemented);
    // The source is the whole image again, so the wrap mode alone decides. WrapModeTileFlipXY is
    // left out because it is the mode that draws.
    for (WrapMode wrap : {WrapModeTile, WrapModeTileFlipX, WrapModeTileFlipY, WrapModeClamp}) {
        ASSERT_EQ(GdipSetImageAttributesWrapMode(attributes, wrap, 0, FALSE), Ok);
        EXPECT_EQ(draw(0, 0, 3, 2, UnitPixel, attributes), NotImplemented) << wrap;
    }
    // A refused draw must leave nothing behind, so the pixels are read once all the refusals above
    // have been made.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(target.pixel(x, y), 0u) << x << "," << y;
    // Handles that are not live objects.
    int not_attributes = 0;
    // The address of a local int stands for a handle GDI+ never gave out; it has to be answered
    // with a status, ahead of any drawing.
    EXPECT_EQ(draw(0, 0, 3, 2, UnitPixel, reinterpret_cast<GpImageAttributes*>(&not_attributes)), InvalidParameter);
    EXPECT_EQ(GdipDrawImageRectRectI(graphics, nullptr, 0, 0, 8, 8, 0, 0, 3, 2, UnitPixel, nullptr, nullptr, nullptr),
              InvalidParameter);
    EXPECT_EQ(GdipDrawImageRectRectI(nullptr, page, 0, 0, 8, 8, 0, 0, 3, 2, UnitPixel, nullptr, nullptr, nullptr),
              InvalidParameter);
    GdipDeleteGraphics(graphics);
}

// Runs without the fixture, so nothing has started GDI+. The null handles would give
// InvalidParameter on a running library, which shows that the start-up check comes first in each
// call.
TEST(ImageAttributesWithoutGdiplus, EveryCallAnswersNotInitialized) {
    GpImageAttributes* attributes = nullptr;
    EXPECT_EQ(GdipCreateImageAttributes(&attributes), GdiplusNotInitialized);
    EXPECT_EQ(GdipSetImageAttributesWrapMode(nullptr, WrapModeTileFlipXY, 0, FALSE), GdiplusNotInitialized);
    EXPECT_EQ(GdipDrawImageRectRectI(nullptr, nullptr, 0, 0, 1, 1, 0, 0, 1, 1, UnitPixel, nullptr, nullptr, nullptr),
              GdiplusNotInitialized);
}

}  // namespace
