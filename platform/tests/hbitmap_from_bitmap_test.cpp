/*
 * Turns GDI+ bitmaps of several pixel formats into GDI bitmap sections and compares the resulting
 * pixels with values worked out by hand or read back by GdipBitmapGetPixel. Source pixels go
 * through from_scan0 into a bitmap, and render converts it over a background colour, copies the
 * section out and deletes it. Sources are written top row first while sections hold the bottom row
 * first, so multi-row expectations are flipped. The fixture keeps GDI+ running around each of its
 * tests, and bitmaps have to be disposed before it shuts down.
 */
#include <gtest/gtest.h>
#include <vcplatform_seam.h>

#include <vcplatform/gdiplus.h>
#include <vcplatform/windows.h>
#include <cstring>
#include <vector>

namespace {

using namespace Gdiplus;

class HbitmapFromBitmap : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no test runs on a library that
    // did not start.
    void SetUp() override { ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok); }
    void TearDown() override { GdiplusShutdown(token); }
    GdiplusStartupInput input;
    ULONG_PTR token = 0;
};

// The section's pixels as ARGB values in memory order (bottom row first), with its description.
struct Section {
    DIBSECTION description{};
    std::vector<ARGB> pixels;
};

// Gives a copy that does not depend on the section, since bmBits stops being valid once
// DeleteObject has run. The size is taken as biWidth * biHeight pixels of 4 bytes, which relies on
// a positive height and 32 bits a pixel.
Section render(GpBitmap* bitmap, ARGB background) {
    Section out;
    HBITMAP handle = nullptr;
    EXPECT_EQ(DllExports::GdipCreateHBITMAPFromBitmap(bitmap, &handle, background), Ok);
    // ASSERT macros need a function returning void, so a missing handle is left through this early
    // return with an empty pixel list.
    if (!handle) return out;
    EXPECT_EQ(GetObjectA(handle, sizeof out.description, &out.description), int(sizeof(DIBSECTION)));
    const auto& h = out.description.dsBmih;
    out.pixels.resize(static_cast<std::size_t>(h.biWidth) * h.biHeight);
    std::memcpy(out.pixels.data(), out.description.dsBm.bmBits, out.pixels.size() * 4);
    EXPECT_TRUE(DeleteObject(handle));
    return out;
}

// GDI+ does not copy a caller's scan0 buffer, so a non-null `pixels` has to stay alive until the
// bitmap is disposed.
GpBitmap* from_scan0(INT width, INT height, INT stride, PixelFormat format, void* pixels) {
    GpBitmap* bitmap = nullptr;
    EXPECT_EQ(DllExports::GdipCreateBitmapFromScan0(width, height, stride, format, static_cast<BYTE*>(pixels), &bitmap),
              Ok);
    return bitmap;
}

TEST_F(HbitmapFromBitmap, ASectionIsBottomUpWith32BitsAndRowsOfFourBytesAPixel) {
    // Two pixels take 6 bytes and are padded to the stride of 8. Bytes are stored blue, green,
    // red, so 1, 2, 3 reads as 0xff030201.
    BYTE rows[2 * 8] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};  // 2 x 2, 24 bpp, top row first
    GpBitmap* bitmap = from_scan0(2, 2, 8, PixelFormat24bppRGB, rows);
    Section s = render(bitmap, 0xff000000);
    EXPECT_EQ(s.description.dsBmih.biWidth, 2);
    EXPECT_EQ(s.description.dsBmih.biHeight, 2);
    EXPECT_EQ(s.description.dsBmih.biBitCount, 32);
    EXPECT_EQ(s.description.dsBmih.biCompression, DWORD(BI_RGB));
    EXPECT_EQ(s.description.dsBm.bmWidthBytes, 8);
    // Bottom row first in memory; opaque pixels get a fourth byte of 255.
    EXPECT_EQ(s.pixels, (std::vector<ARGB>{0xff090807, 0xff0c0b0a, 0xff030201, 0xff060504}));
    DllExports::GdipDisposeImage(bitmap);
}

TEST_F(HbitmapFromBitmap, WideRowsOfEveryFastPathMatchThePixelsRead) {
    // Widths that take the four-pixel steps and leave a remainder.
    for (INT width : {4, 7, 9}) {
        SCOPED_TRACE(width);
        for (PixelFormat format : {PixelFormat24bppRGB, PixelFormat32bppRGB, PixelFormat32bppARGB}) {
            SCOPED_TRACE(format);
            // Rounds the row up to whole 32-bit units: 7 pixels of 24 bits are 168 bits, (168 +
            // 31) / 32 = 6 units, so 24 bytes.
            const INT stride = ((width * static_cast<INT>(GetPixelFormatSize(format)) + 31) / 32) * 4;
            std::vector<BYTE> rows(static_cast<std::size_t>(stride) * 2);
            // As 37 is odd, the byte values repeat only after 256 steps, so swapped channels or
            // shifted pixels show up as differences.
            for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<BYTE>(i * 37 + 11);
            if (format == PixelFormat32bppARGB)
                for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;  // opaque: no composition
            GpBitmap* bitmap = from_scan0(width, 2, stride, format, rows.data());
            const Section s = render(bitmap, 0xff000000);
            for (INT y = 0; y < 2; ++y) {
                for (INT x = 0; x < width; ++x) {
                    ARGB expected = 0;
                    ASSERT_EQ(DllExports::GdipBitmapGetPixel(bitmap, x, y, &expected), Ok);
                    // The top row y = 0 sits in the second half of the section, at index width +
                    // x.
                    EXPECT_EQ(s.pixels[static_cast<std::size_t>((1 - y) * width + x)], expected) << x << ", " << y;
                }
            }
            DllExports::GdipDisposeImage(bitmap);
        }
    }
}

TEST_F(HbitmapFromBitmap, OpaqueSourcesIgnoreTheBackground) {
    // The top bytes 0x00 and 0x7f are not alpha in this format; both pixels have to come out with
    // 255.
    ARGB rgb32[2] = {0x00102030, 0x7f405060};
    // The highest bit is the leftmost pixel: 0x40 starts with bits 0 and 1, giving table entry 0
    // (black) and then entry 1 (white).
    BYTE indexed[4] = {0x40, 0, 0, 0};
    GpBitmap* direct = from_scan0(2, 1, 8, PixelFormat32bppRGB, rgb32);
    GpBitmap* palette = from_scan0(2, 1, 4, PixelFormat1bppIndexed, indexed);  // greyscale default table
    for (ARGB background : {0xff000000u, 0xffffffffu, 0x00000000u, 0x80336699u}) {
        SCOPED_TRACE(background);
        EXPECT_EQ(render(direct, background).pixels, (std::vector<ARGB>{0xff102030, 0xff405060}));
        EXPECT_EQ(render(palette, background).pixels, (std::vector<ARGB>{0xff000000, 0xffffffff}));
    }
    DllExports::GdipDisposeImage(direct);
    DllExports::GdipDisposeImage(palette);
}

TEST_F(HbitmapFromBitmap, TranslucentPixelsAreComposedOverTheBackground) {
    ARGB argb[4] = {0xff102030, 0x80ff8040, 0x00ffffff, 0x40808080};
    GpBitmap* bitmap = from_scan0(4, 1, 16, PixelFormat32bppARGB, argb);
    struct Case {
        ARGB background;
        std::vector<ARGB> expected;
    };
    // Each colour is c * a / 255 plus the background's share, rounded. For 0x80ff8040 over
    // 0xff3366cc, red is 128 + 51 * 127 / 255 = 153 (0x99). A background with alpha 0 adds nothing
    // whatever its colour, so 0x00ffffff gives the same row as 0x00000000.
    const Case cases[] = {
        {0xff000000, {0xff102030, 0xff804020, 0xff000000, 0xff202020}},
        {0xffffffff, {0xff102030, 0xffffbf9f, 0xffffffff, 0xffdfdfdf}},
        {0xff3366cc, {0xff102030, 0xff997386, 0xff3366cc, 0xff466db9}},
        // Over a transparent background the section holds the premultiplied pixels.
        {0x00000000, {0xff102030, 0x80804020, 0x00000000, 0x40202020}},
        {0x00ffffff, {0xff102030, 0x80804020, 0x00000000, 0x40202020}},
        // Over a half-transparent white: alpha a + 128 (255 - a) / 255.
        {0x80ffffff, {0xff102030, 0xc0c08060, 0x80808080, 0xa0808080}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background);
        EXPECT_EQ(render(bitmap, c.background).pixels, c.expected);
    }
    DllExports::GdipDisposeImage(bitmap);
}

TEST_F(HbitmapFromBitmap, OtherFormatsGoThroughTheGenericReader) {
    // One alpha bit, then five bits each of red, green and blue. The green pixel has its alpha bit
    // clear, so only the background shows there.
    WORD argb1555[3] = {0xfc00, 0x03e0, 0x801f};  // opaque red, transparent green, opaque blue
    GpBitmap* alpha_bit = from_scan0(3, 1, 8, PixelFormat16bppARGB1555, argb1555);
    EXPECT_EQ(render(alpha_bit, 0xffffffff).pixels, (std::vector<ARGB>{0xffff0000, 0xffffffff, 0xff0000ff}));
    EXPECT_EQ(render(alpha_bit, 0x00000000).pixels, (std::vector<ARGB>{0xffff0000, 0x00000000, 0xff0000ff}));
    DllExports::GdipDisposeImage(alpha_bit);

    // The colours are already multiplied by alpha, so over opaque black just the alpha changes.
    // Multiplying a second time would turn the red 0x40 into 0x20.
    ARGB pargb[2] = {0x80402010, 0xff0000ff};
    GpBitmap* premultiplied = from_scan0(2, 1, 8, PixelFormat32bppPARGB, pargb);
    EXPECT_EQ(render(premultiplied, 0xff000000).pixels, (std::vector<ARGB>{0xff402010, 0xff0000ff}));
    DllExports::GdipDisposeImage(premultiplied);
}

TEST_F(HbitmapFromBitmap, ABitmapOverADibWithMasksIsRead) {
    // The three masks follow the header directly, where BITMAPINFO has its colour table. The
    // height of -1 makes the rows top-down, and the masks put red in the lowest byte, so the bytes
    // 1, 2, 3 read as 0xff010203 instead of 0xff030201.
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } info{{sizeof(BITMAPINFOHEADER), 2, -1, 1, 32, BI_BITFIELDS, 0, 0, 0, 0, 0}, {0xff, 0xff00, 0xff0000}};
    BYTE bits[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(DllExports::GdipCreateBitmapFromGdiDib(reinterpret_cast<BITMAPINFO*>(&info), bits, &bitmap), Ok);
    EXPECT_EQ(render(bitmap, 0xff000000).pixels, (std::vector<ARGB>{0xff010203, 0xff040506}));
    DllExports::GdipDisposeImage(bitmap);
}

TEST_F(HbitmapFromBitmap, TheSectionIsTheCallersToDelete) {
    GpBitmap* bitmap = from_scan0(3, 3, 0, PixelFormat24bppRGB, nullptr);
    // Taken after the source bitmap exists, so the difference of one counts the section alone.
    const auto before = vcplatform::seam::handle_record().gdi_bitmaps;
    HBITMAP handle = nullptr;
    ASSERT_EQ(DllExports::GdipCreateHBITMAPFromBitmap(bitmap, &handle, 0xff000000), Ok);
    EXPECT_EQ(vcplatform::seam::handle_record().gdi_bitmaps, before + 1);
    DllExports::GdipDisposeImage(bitmap);
    EXPECT_EQ(GetObjectType(handle), DWORD(OBJ_BITMAP));  // outlives the bitmap
    EXPECT_TRUE(DeleteObject(handle));
    EXPECT_EQ(vcplatform::seam::handle_record().gdi_bitmaps, before);
}

TEST_F(HbitmapFromBitmap, BadArgumentsAreRefused) {
    // Starts as a non-null value so that the null check below proves the failing call cleared the
    // output.
    HBITMAP handle = reinterpret_cast<HBITMAP>(1);
    EXPECT_EQ(DllExports::GdipCreateHBITMAPFromBitmap(nullptr, &handle, 0xff000000), InvalidParameter);
    EXPECT_EQ(handle, nullptr);
    int not_a_bitmap = 0;
    EXPECT_EQ(DllExports::GdipCreateHBITMAPFromBitmap(reinterpret_cast<GpBitmap*>(&not_a_bitmap), &handle, 0),
              InvalidParameter);
    GpBitmap* bitmap = from_scan0(1, 1, 0, PixelFormat24bppRGB, nullptr);
    EXPECT_EQ(DllExports::GdipCreateHBITMAPFromBitmap(bitmap, nullptr, 0xff000000), InvalidParameter);
    DllExports::GdipDisposeImage(bitmap);
}

// Uses plain TEST, as the fixture would start GDI+. The null bitmap would be an InvalidParameter
// on a running library, so the start-up check has to come before the argument checks.
TEST(HbitmapFromBitmapWithoutStartUp, AnswersNotInitialized) {
    HBITMAP handle = nullptr;
    EXPECT_EQ(DllExports::GdipCreateHBITMAPFromBitmap(nullptr, &handle, 0xff000000), GdiplusNotInitialized);
}

}  // namespace
