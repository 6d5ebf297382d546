// The stand-in's drawing: surfaces, brushes, fills and image draws, checked pixel by pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "memory_dc.h"
#include "vcplatform/gdi.h"
#include "vcplatform/gdiplus.h"
#include "vcplatform_seam.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Starts and stops GDI+ around a test. The surfaces are left to the tests, which create them in
// the size and format they need and must delete them before TearDown.
class Drawing : public ::testing::Test {
protected:
    void SetUp() override {
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    }
    void TearDown() override { GdiplusShutdown(token); }
    ULONG_PTR token = 0;
};

// A memory DC with a DIB section of the given depth selected; top-down when height is negative.
using vchost::MemoryDC;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed read is
// recorded and gives 0 unless the call wrote something.
ARGB pixel(GpBitmap* bitmap, int x, int y) {
    ARGB value = 0;
    EXPECT_EQ(GdipBitmapGetPixel(bitmap, x, y, &value), Ok);
    return value;
}

// Compares the four bytes separately, so the tolerance applies to each channel and a carry between
// channels cannot hide a difference. For example, 0x0100 and 0x00ff are one apart as numbers, but
// fail here with a tolerance of 1.
void expect_near(unsigned actual, unsigned expected, int tolerance, const char* what) {
    for (int shift = 0; shift < 32; shift += 8) {
        int a = (actual >> shift) & 0xff, e = (expected >> shift) & 0xff;
        EXPECT_LE(std::abs(a - e), tolerance) << what << ": " << std::hex << actual << " vs " << expected;
    }
}

TEST_F(Drawing, FillsOnADeviceContextSkipEmptyRectanglesAndClipToTheSurface) {
    MemoryDC target(10, 4, 32);
    GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(target.dc(), &graphics), Ok);
    GpSolidFill* brush = nullptr;
    ASSERT_EQ(GdipCreateSolidFill(0xff112233, &brush), Ok);
    // Zero width, negative width and negative height come first and must paint nothing. They must
    // not stop the list either, as the last two still paint: one pixel at (8,0), and a rectangle
    // over x -5 to 1 and y 3 to 11, of which x 0 to 1 on row 3 lies on the surface.
    const GpRect rects[] = {{1, 0, 0, 2}, {3, 0, -2, 2}, {5, 3, 2, -2}, {8, 0, 1, 1}, {-5, 3, 7, 9}};
    ASSERT_EQ(GdipFillRectanglesI(graphics, brush, rects, 5), Ok);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x) {
            bool filled = (x == 8 && y == 0) || (x < 2 && y == 3);
            EXPECT_EQ(target.pixel(x, y), filled ? 0x112233u : 0u) << x << "," << y;
        }
    GdipDeleteBrush(brush);
    GdipDeleteGraphics(graphics);
}

TEST_F(Drawing, FillsBlendTheBrushAlphaSourceOver) {
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(4, 1, 0, PixelFormat32bppPARGB, nullptr, &bitmap), Ok);
    GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
    GpSolidFill* brush = nullptr;
    // An opaque base of red 200, green 100 and blue 50, so that the later fills have something to
    // blend with.
    GdipCreateSolidFill(0xffc86432, &brush);
    GdipFillRectangleI(graphics, brush, 0, 0, 4, 1);
    // Half black, half white, fully transparent and opaque blue, one per pixel. Black at alpha 128
    // leaves 200 * 127 / 255 = 99.6 of the red, expected as 0x63 (99); white adds 128 to that,
    // giving 0xe3 (227). Rounding may differ by one there, while the last two keep or replace the
    // base exactly.
    const ARGB shades[] = {0x80000000, 0x80ffffff, 0x00ffffff, 0xff0000ff};
    for (int x = 0; x < 4; ++x) {
        GdipSetSolidFillColor(brush, shades[x]);
        // The colour must come back as it was set, not multiplied by its alpha: 0x00ffffff would
        // otherwise read as 0.
        ARGB read = 0;
        GdipGetSolidFillColor(brush, &read);
        EXPECT_EQ(read, shades[x]);
        GdipFillRectangleI(graphics, brush, x, 0, 1, 1);
    }
    // GDI+ (under Wine) gives 633118, e3b198, c86432 and 0000ff.
    expect_near(pixel(bitmap, 0, 0), 0xff633118, 1, "black at 128");
    expect_near(pixel(bitmap, 1, 0), 0xffe3b198, 1, "white at 128");
    EXPECT_EQ(pixel(bitmap, 2, 0), 0xffc86432u);
    EXPECT_EQ(pixel(bitmap, 3, 0), 0xff0000ffu);
    GdipDeleteBrush(brush);
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(bitmap);
}

TEST_F(Drawing, NullObjectsAndBadCountsAreInvalidParameters) {
    MemoryDC target(4, 4, 32);
    GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(target.dc(), &graphics), Ok);
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(0xff000000, &brush);
    GpBitmap* bitmap = nullptr;
    GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat32bppARGB, nullptr, &bitmap);
    const GpRect rect(0, 0, 1, 1);
    // One argument is spoiled at a time while the others stay valid, so a refusal can be put down
    // to that argument.
    EXPECT_EQ(GdipFillRectanglesI(nullptr, brush, &rect, 1), InvalidParameter);
    EXPECT_EQ(GdipFillRectanglesI(graphics, nullptr, &rect, 1), InvalidParameter);
    EXPECT_EQ(GdipFillRectanglesI(graphics, brush, nullptr, 1), InvalidParameter);
    EXPECT_EQ(GdipFillRectanglesI(graphics, brush, &rect, 0), InvalidParameter);
    EXPECT_EQ(GdipFillRectanglesI(graphics, brush, &rect, -1), InvalidParameter);
    EXPECT_EQ(GdipDrawImageRectI(nullptr, bitmap, 0, 0, 1, 1), InvalidParameter);
    EXPECT_EQ(GdipDrawImageRectI(graphics, nullptr, 0, 0, 1, 1), InvalidParameter);
    EXPECT_EQ(GdipDrawImageI(graphics, nullptr, 0, 0), InvalidParameter);
    EXPECT_EQ(GdipDrawImageI(nullptr, bitmap, 0, 0), InvalidParameter);
    // An empty target rectangle is no error: the call succeeds, unlike the null and bad count
    // cases around it.
    EXPECT_EQ(GdipDrawImageRectI(graphics, bitmap, 0, 0, 0, 5), Ok);
    GpGraphics* none = nullptr;
    // A null device context is reported as OutOfMemory, whereas a null image on the next line
    // gives InvalidParameter.
    EXPECT_EQ(GdipCreateFromHDC(nullptr, &none), OutOfMemory);
    EXPECT_EQ(GdipGetImageGraphicsContext(nullptr, &none), InvalidParameter);
    GpBitmap* made = nullptr;
    EXPECT_EQ(GdipCreateBitmapFromGraphics(0, 5, graphics, &made), InvalidParameter);
    EXPECT_EQ(GdipCreateBitmapFromGraphics(5, -1, graphics, &made), InvalidParameter);
    EXPECT_EQ(GdipCreateBitmapFromGraphics(5, 5, nullptr, &made), InvalidParameter);
    EXPECT_EQ(GdipCreateSolidFill(0, nullptr), InvalidParameter);
    EXPECT_EQ(GdipDeleteBrush(nullptr), InvalidParameter);
    EXPECT_EQ(GdipDeleteGraphics(nullptr), InvalidParameter);
    GdipDisposeImage(bitmap);
    GdipDeleteBrush(brush);
    GdipDeleteGraphics(graphics);
}

TEST(DrawingWithoutGdiplus, EveryCallAnswersNotInitialized) {
    // A real device context, so the refusal can come from nothing but GDI+ not being started. The
    // calls below with null objects show the same check coming ahead of the argument checks.
    MemoryDC target(4, 4, 32);
    GpGraphics* graphics = nullptr;
    EXPECT_EQ(GdipCreateFromHDC(target.dc(), &graphics), GdiplusNotInitialized);
    GpSolidFill* brush = nullptr;
    EXPECT_EQ(GdipCreateSolidFill(0, &brush), GdiplusNotInitialized);
    const GpRect rect(0, 0, 1, 1);
    EXPECT_EQ(GdipFillRectanglesI(nullptr, nullptr, &rect, 1), GdiplusNotInitialized);
    EXPECT_EQ(GdipDrawImageRectI(nullptr, nullptr, 0, 0, 1, 1), GdiplusNotInitialized);
    EXPECT_EQ(GdipDrawImageI(nullptr, nullptr, 0, 0), GdiplusNotInitialized);
    GpBitmap* made = nullptr;
    EXPECT_EQ(GdipCreateBitmapFromGraphics(1, 1, nullptr, &made), GdiplusNotInitialized);
    EXPECT_EQ(GdipGetImageGraphicsContext(nullptr, &graphics), GdiplusNotInitialized);
    EXPECT_EQ(GdipSetSolidFillColor(nullptr, 0), GdiplusNotInitialized);
}

TEST_F(Drawing, OffscreenBitmapIsTransparentPremultipliedAtTheSurfacesResolution) {
    GpBitmap* base = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(3, 3, 0, PixelFormat24bppRGB, nullptr, &base), Ok);
    // Two different values, so that swapping the horizontal and vertical resolution on the way to
    // the new bitmap would show.
    ASSERT_EQ(GdipBitmapSetResolution(base, 150.0f, 72.0f), Ok);
    GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(base, &graphics), Ok);
    GpBitmap* off = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromGraphics(10, 4, graphics, &off), Ok);
    PixelFormat format = 0;
    GdipGetImagePixelFormat(off, &format);
    EXPECT_EQ(format, PixelFormat32bppPARGB);
    REAL x = 0, y = 0;
    GdipGetImageHorizontalResolution(off, &x);
    GdipGetImageVerticalResolution(off, &y);
    EXPECT_EQ(x, 150.0f);
    EXPECT_EQ(y, 72.0f);
    // The far corner of the 10 x 4 bitmap: zero in the alpha too, so it starts transparent and not
    // black.
    EXPECT_EQ(pixel(off, 9, 3), 0u);
    GdipDisposeImage(off);
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(base);
}

TEST_F(Drawing, GraphicsRefuseTheFormatsGdiplusDocumentsAsUndrawable) {
    for (PixelFormat format : {PixelFormat1bppIndexed, PixelFormat4bppIndexed, PixelFormat8bppIndexed,
                               PixelFormat16bppGrayScale, PixelFormat16bppARGB1555}) {
        GpBitmap* bitmap = nullptr;
        ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, format, nullptr, &bitmap), Ok);
        // A non-null marker that is not dereferenced. It proves that the refused call itself
        // clears the result, which a null start could not show.
        GpGraphics* graphics = reinterpret_cast<GpGraphics*>(1);
        EXPECT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), OutOfMemory) << std::hex << format;
        EXPECT_EQ(graphics, nullptr);
        GdipDisposeImage(bitmap);
    }
}

// A 2 x 1 picture, black then white, scaled to 8 x 1: the source grid spread over the rectangle.
TEST_F(Drawing, ScalingIsBilinearOverTheSourceGridWithClampedEdges) {
    // Blue, green, red, alpha in memory: opaque black, then opaque white. The bitmap uses this
    // array as its pixels, so the array must outlive it.
    BYTE source[8] = {0, 0, 0, 255, 255, 255, 255, 255};
    GpBitmap* picture = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 1, 8, PixelFormat32bppARGB, source, &picture), Ok);
    GpBitmap* canvas = nullptr;
    GdipCreateBitmapFromScan0(12, 3, 0, PixelFormat32bppPARGB, nullptr, &canvas);
    GpGraphics* graphics = nullptr;
    GdipGetImageGraphicsContext(canvas, &graphics);
    ASSERT_EQ(GdipDrawImageRectI(graphics, picture, 2, 1, 8, 1), Ok);
    // Target pixel x samples the source at (x + 0.5) * 2 / 8 - 0.5. x = 2 gives 0.125, a grey of
    // 255 * 0.125 = 32 (0x20), and x = 5 gives 0.875, or 0xdf. x = 0 and 1 fall below 0 and x = 6
    // and 7 above 1, so they are clamped to pure black and white.
    const unsigned grey[] = {0x00, 0x00, 0x20, 0x60, 0x9f, 0xdf, 0xff, 0xff};
    for (int x = 0; x < 8; ++x) expect_near(pixel(canvas, 2 + x, 1), 0xff000000u | grey[x] * 0x010101u, 1, "scaled");
    // The columns beside the rectangle and the row above it must stay transparent: the filter may
    // not bleed past the edges.
    for (int x : {0, 1, 10, 11}) EXPECT_EQ(pixel(canvas, x, 1), 0u) << x;
    for (int x = 0; x < 12; ++x) EXPECT_EQ(pixel(canvas, x, 0), 0u) << x;

    // A negative width mirrors the picture into [x + width, x).
    GpBitmap* mirrored = nullptr;
    GdipCreateBitmapFromScan0(12, 1, 0, PixelFormat32bppPARGB, nullptr, &mirrored);
    GpGraphics* mirror_graphics = nullptr;
    GdipGetImageGraphicsContext(mirrored, &mirror_graphics);
    // From x = 10 with width -8 the picture covers columns 2 to 9, so column 9 shows the grey
    // expected at the left end and the loop reads backwards from it.
    ASSERT_EQ(GdipDrawImageRectI(mirror_graphics, picture, 10, 0, -8, 1), Ok);
    for (int x = 0; x < 8; ++x)
        expect_near(pixel(mirrored, 9 - x, 0), 0xff000000u | grey[x] * 0x010101u, 1, "mirrored");
    GdipDeleteGraphics(mirror_graphics);
    GdipDisposeImage(mirrored);
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(canvas);
    GdipDisposeImage(picture);
}

// Builds 24-bit rows in which blue grows with x, green with y and red with their product, so a
// flipped or shifted row or column changes the colours. Padding bytes stay zero. At the 7 x 5 used
// here the largest value is 6 * 4 * 7 = 168, so no byte wraps.
std::vector<BYTE> gradient_rows(int width, int height, std::size_t stride) {
    std::vector<BYTE> rows(stride * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = rows.data() + y * stride + 3 * x;
            p[0] = static_cast<BYTE>(x * 20);
            p[1] = static_cast<BYTE>(y * 30);
            p[2] = static_cast<BYTE>((x * y) * 7);
        }
    return rows;
}

// A 24-bit picture stored bottom-up (last row first, negative stride) draws exactly as the same picture
// stored top-down, in place; so does a bottom-up 24-bit target.
TEST_F(Drawing, BottomUpPicturesAndTargetsDrawAsTopDownOnes) {
    const int w = 7, h = 5;
    // Seven pixels of 3 bytes make 21, rounded up to the multiple of 4 that bitmap rows need.
    const std::size_t stride = 24;
    std::vector<BYTE> top_down = gradient_rows(w, h, stride);
    std::vector<BYTE> bottom_up(top_down.size());
    // Whole rows are copied with their padding: row 0 goes to the end of the buffer and row 4 to
    // its start.
    for (int y = 0; y < h; ++y)
        std::memcpy(bottom_up.data() + (h - 1 - y) * stride, top_down.data() + y * stride, stride);
    GpBitmap* a = nullptr;
    GpBitmap* b = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(w, h, static_cast<INT>(stride), PixelFormat24bppRGB, top_down.data(), &a), Ok);
    // With a negative stride the pointer must name the picture's top row, which is stored last
    // here. Passing the start of the buffer would make GDI+ walk backwards out of it.
    ASSERT_EQ(GdipCreateBitmapFromScan0(w, h, -static_cast<INT>(stride), PixelFormat24bppRGB,
                                        bottom_up.data() + (h - 1) * stride, &b),
              Ok);
    // The three targets differ in row order and depth: 32-bit bottom-up, 32-bit top-down and
    // 24-bit bottom-up. The first gets the top-down picture and the others the bottom-up one, so
    // equal pixels below cover both the reading and the writing side.
    MemoryDC first(23, 17, 32), second(23, -17, 32), third(23, 17, 24);
    for (MemoryDC* target : {&first, &second, &third}) {
        GpGraphics* graphics = nullptr;
        ASSERT_EQ(GdipCreateFromHDC(target->dc(), &graphics), Ok);
        ASSERT_EQ(GdipDrawImageRectI(graphics, target == &first ? a : b, 3, 2, 17, 13), Ok);
        GdipDeleteGraphics(graphics);
    }
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x) {
            EXPECT_EQ(first.pixel(x, y), second.pixel(x, y)) << x << "," << y;
            EXPECT_EQ(first.pixel(x, y), third.pixel(x, y)) << x << "," << y;
        }
    // The corners of the rectangle show the picture's corner pixels as they are: no fringe.
    EXPECT_EQ(first.pixel(3, 2), 0x000000u);
    // The last pixel inside the rectangle, at 3 + 17 - 1 and 2 + 13 - 1. It shows source pixel
    // (6,4): red 168, green 120, blue 120.
    EXPECT_EQ(first.pixel(19, 14), 0xa87878u);
    // One column outside the rectangle on the left, then on the right: both stay untouched.
    EXPECT_EQ(first.pixel(2, 2), 0u);
    EXPECT_EQ(first.pixel(20, 14), 0u);
    GdipDisposeImage(a);
    GdipDisposeImage(b);
}

TEST_F(Drawing, DrawingAtPositionKeepsThePhysicalSizeAndClips) {
    // Four opaque pixels, two to a row, in blue, green, red, alpha order. The lower left one reads
    // 0x5a5046 and the lower right one 0x786e64.
    BYTE source[16] = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255};
    GpBitmap* picture = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppPARGB, source, &picture), Ok);
    MemoryDC target(3, 3, 32);
    GpGraphics* graphics = nullptr;
    GdipCreateFromHDC(target.dc(), &graphics);
    // Placed at (2,-1), the picture loses its top row above the surface and its right column
    // beyond it. What remains is the lower left pixel, at (2,0).
    ASSERT_EQ(GdipDrawImageI(graphics, picture, 2, -1), Ok);
    EXPECT_EQ(target.pixel(2, 0), 0x5a5046u);
    EXPECT_EQ(target.pixel(1, 0), 0u);
    EXPECT_EQ(target.pixel(2, 1), 0u);
    // At half the surface's resolution the picture covers twice as many device pixels.
    GdipBitmapSetResolution(picture, 48.0f, 48.0f);
    // The picture now measures 4 x 4 and starts at (-1,-1). Surface pixel (2,2) is its last one
    // and clamps to the lower right source pixel. Pixel (0,0) samples at 1.5 / 2 - 0.5 = 0.25 on
    // both axes, so its blue is 10 + 0.25 * 30 + 0.25 * 60 = 32.5, expected as 0x20.
    ASSERT_EQ(GdipDrawImageI(graphics, picture, -1, -1), Ok);
    EXPECT_EQ(target.pixel(2, 2), 0x786e64u);
    expect_near(target.pixel(0, 0), 0x342a20u, 1, "three quarters of the corner, a quarter of each neighbour");
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(picture);
}

TEST_F(Drawing, StraightAlphaBitmapsAreDrawnIntoAndKeepTheirUntouchedPixels) {
    // At alpha 40 these colours would not survive a trip through premultiplied form: 10 becomes
    // about 2, which turns back into about 13. Finding the exact bytes later shows that the
    // untouched pixel was not converted and written back.
    BYTE pixels[8] = {10, 20, 30, 40, 0, 0, 0, 0};
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(2, 1, 8, PixelFormat32bppARGB, pixels, &bitmap), Ok);
    GpGraphics* graphics = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(0x80ff0000, &brush);
    ASSERT_EQ(GdipFillRectangleI(graphics, brush, 1, 0, 1, 1), Ok);
    // Deleted before the bytes are checked, so that anything written while the graphics goes away
    // is covered too.
    GdipDeleteGraphics(graphics);
    EXPECT_EQ(pixels[0], 10);
    EXPECT_EQ(pixels[1], 20);
    EXPECT_EQ(pixels[2], 30);
    EXPECT_EQ(pixels[3], 40);
    // Over a fully transparent pixel the fill must give the brush colour itself, with red still
    // 255 and not halved by the alpha.
    EXPECT_EQ(pixel(bitmap, 1, 0), 0x80ff0000u);
    GdipDeleteBrush(brush);
    GdipDisposeImage(bitmap);
}

TEST_F(Drawing, SurfacesAndBrushesAreCountedWhileAlive) {
    // Counts are compared with this snapshot, not with zero, so the test does not depend on what
    // is alive when it begins.
    const auto before = vcplatform::seam::handle_record();
    MemoryDC target(2, 2, 32);
    GpGraphics* graphics = nullptr;
    GdipCreateFromHDC(target.dc(), &graphics);
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(0, &brush);
    EXPECT_EQ(vcplatform::seam::handle_record().graphics, before.graphics + 1);
    EXPECT_EQ(vcplatform::seam::handle_record().brushes, before.brushes + 1);
    EXPECT_EQ(GdipDeleteBrush(brush), Ok);
    EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
    EXPECT_EQ(vcplatform::seam::handle_record().graphics, before.graphics);
    EXPECT_EQ(vcplatform::seam::handle_record().brushes, before.brushes);
}

TEST_F(Drawing, TheSeamCanFailAnImageDraw) {
    GpBitmap* picture = nullptr;
    GdipCreateBitmapFromScan0(1, 1, 0, PixelFormat32bppPARGB, nullptr, &picture);
    MemoryDC target(2, 2, 32);
    GpGraphics* graphics = nullptr;
    GdipCreateFromHDC(target.dc(), &graphics);
    // The 1 is the number of draws let through before the failure. GdipDrawImageI and
    // GdipDrawImageRectI share the count: the first draw passes, the second returns the given
    // status, and the third succeeds again, so the failure happens once and does not carry on into
    // later draws.
    vcplatform::seam::fail_image_draw_after(1, Aborted);
    EXPECT_EQ(GdipDrawImageI(graphics, picture, 0, 0), Ok);
    EXPECT_EQ(GdipDrawImageRectI(graphics, picture, 0, 0, 1, 1), Aborted);
    EXPECT_EQ(GdipDrawImageI(graphics, picture, 0, 0), Ok);
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(picture);
}

}  // namespace
