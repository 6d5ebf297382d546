/*
 * Checks bitmaps made by GDI+ from a GDI device-independent bitmap: a BITMAPINFO header with
 * optional masks or colours, plus a separate block of pixel bytes. DibInfo lays out the header
 * block, make() turns it and the bits into a GpBitmap, and pixel() and format_of() read the result
 * back. The bitmap goes on using the caller's bits, so the bits must outlive it, while the header
 * may be a temporary. Tests dispose of their bitmaps before GDI+ is shut down, and one of them
 * relies on no image being left alive.
 */
#include <gtest/gtest.h>
#include <vcplatform_seam.h>

#include <vcplatform/gdiplus.h>
#include <vcplatform/windows.h>
#include <cstring>
#include <vector>

namespace {

using namespace Gdiplus;

class GdiDibBitmap : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok); }
    void TearDown() override { GdiplusShutdown(token); }
    GdiplusStartupInput input;
    ULONG_PTR token = 0;
};

// A header of `size` bytes followed by `extra` (masks and/or colour entries), as one BITMAPINFO.
struct DibInfo {
    // One block of memory, because the masks and colours are found by their offset from the start
    // of the header.
    std::vector<BYTE> bytes;
    // The size must be at least that of BITMAPINFOHEADER, as that many bytes are copied in. A
    // larger size leaves zeros between the copied part and the extra values, which suits the
    // longer header versions. biClrUsed stays 0 unless a test sets it.
    DibInfo(LONG width, LONG height, WORD bits, DWORD compression = BI_RGB, std::vector<DWORD> extra = {},
            DWORD size = sizeof(BITMAPINFOHEADER))
        : bytes(size + extra.size() * 4, 0) {
        BITMAPINFOHEADER h{};
        h.biSize = size;
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = bits;
        h.biCompression = compression;
        // 11811 pixels per metre is about 300 dpi and 3780 about 96, so a bitmap that took its
        // resolution from the header would differ from the default horizontally.
        h.biXPelsPerMeter = 11811;
        h.biYPelsPerMeter = 3780;
        std::memcpy(bytes.data(), &h, sizeof h);
        if (!extra.empty()) std::memcpy(bytes.data() + size, extra.data(), extra.size() * 4);
    }
    // A view into the block, not a copy: tests use it to change fields after construction.
    BITMAPINFOHEADER& header() { return *reinterpret_cast<BITMAPINFOHEADER*>(bytes.data()); }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(bytes.data()); }
};

// The result still reads from bits, so they must stay alive until it is disposed of. Callers pass
// info as a temporary that is gone once the statement ends.
GpBitmap* make(const DibInfo& info, void* bits) {
    GpBitmap* bitmap = nullptr;
    EXPECT_EQ(DllExports::GdipCreateBitmapFromGdiDib(info.info(), bits, &bitmap), Ok);
    return bitmap;
}

ARGB pixel(GpBitmap* bitmap, INT x, INT y) {
    ARGB colour = 0;
    EXPECT_EQ(DllExports::GdipBitmapGetPixel(bitmap, x, y, &colour), Ok);
    return colour;
}

PixelFormat format_of(GpBitmap* bitmap) {
    PixelFormat format = 0;
    EXPECT_EQ(DllExports::GdipGetImagePixelFormat(bitmap, &format), Ok);
    return format;
}

// One layout with the two colours it should give. The row is padded to 4 bytes, as DIB rows are,
// and extra holds the colour table or the three masks in red, green, blue order.
struct FormatCase {
    const char* name;
    WORD bits;
    DWORD compression;
    std::vector<DWORD> extra;
    std::vector<BYTE> row;  // the one row of a 2 x 1 DIB
    PixelFormat format;
    ARGB first, second;
};

TEST_F(GdiDibBitmap, EachDepthAndCompressionGivesItsFormatAndColours) {
    // Pixels are packed from the high bits down: at 1 bpp 0x40 is binary 01000000, so indices 0
    // and 1; at 4 bpp 0x21 gives indices 2 and 1. 16-bit pixels are little-endian, so the bytes 00
    // 7c form 0x7c00, full red in 555. The 444 masks have no GDI+ format of their own: they come
    // out as 555 with full channels still full. The 32-bit cases with moved masks must likewise
    // come out in the usual channel order.
    const std::vector<FormatCase> cases = {
        {"1 bpp", 1, BI_RGB, {0x000000, 0x112233}, {0x40, 0, 0, 0}, PixelFormat1bppIndexed, 0xff000000, 0xff112233},
        {"4 bpp",
         4,
         BI_RGB,
         {0x000000, 0x445566, 0x778899},
         {0x21, 0, 0, 0},
         PixelFormat4bppIndexed,
         0xff778899,
         0xff445566},
        {"8 bpp, biClrUsed 2",
         8,
         BI_RGB,
         {0xaabbcc, 0x010203},
         {1, 0, 0, 0},
         PixelFormat8bppIndexed,
         0xff010203,
         0xffaabbcc},
        {"16 bpp RGB is 555", 16, BI_RGB, {}, {0x00, 0x7c, 0x1f, 0x00}, PixelFormat16bppRGB555, 0xffff0000, 0xff0000ff},
        {"16 bpp 565 masks",
         16,
         BI_BITFIELDS,
         {0xf800, 0x07e0, 0x001f},
         {0xe0, 0x07, 0x00, 0xf8},
         PixelFormat16bppRGB565,
         0xff00ff00,
         0xffff0000},
        {"16 bpp 555 masks",
         16,
         BI_BITFIELDS,
         {0x7c00, 0x03e0, 0x001f},
         {0xe0, 0x03, 0x1f, 0x00},
         PixelFormat16bppRGB555,
         0xff00ff00,
         0xff0000ff},
        {"16 bpp 444 masks",
         16,
         BI_BITFIELDS,
         {0x0f00, 0x00f0, 0x000f},
         {0x00, 0x0f, 0xf0, 0x00},
         PixelFormat16bppRGB555,
         0xffff0000,
         0xff00ff00},
        {"24 bpp", 24, BI_RGB, {}, {1, 2, 3, 4, 5, 6, 0, 0}, PixelFormat24bppRGB, 0xff030201, 0xff060504},
        {"32 bpp RGB ignores the fourth byte",
         32,
         BI_RGB,
         {},
         {1, 2, 3, 0, 4, 5, 6, 77},
         PixelFormat32bppRGB,
         0xff030201,
         0xff060504},
        {"32 bpp 888 masks",
         32,
         BI_BITFIELDS,
         {0xff0000, 0xff00, 0xff},
         {1, 2, 3, 0, 4, 5, 6, 0},
         PixelFormat32bppRGB,
         0xff030201,
         0xff060504},
        {"32 bpp red in the low byte",
         32,
         BI_BITFIELDS,
         {0xff, 0xff00, 0xff0000},
         {1, 2, 3, 0, 4, 5, 6, 0},
         PixelFormat32bppRGB,
         0xff010203,
         0xff040506},
        {"32 bpp masks in the top bytes",
         32,
         BI_BITFIELDS,
         {0xff000000, 0xff0000, 0xff00},
         {0, 1, 2, 3, 0, 4, 5, 6},
         PixelFormat32bppRGB,
         0xff030201,
         0xff060504},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DibInfo info(2, 1, c.bits, c.compression, c.extra);
        // The tables at 4 and 8 bpp are shorter than the depth allows. With a count of 0 a full
        // table would be assumed and read past the end of the block.
        if (c.bits <= 8) info.header().biClrUsed = static_cast<DWORD>(c.extra.size());
        // The cases are const and the call takes writable bits, so it gets a copy, which lives
        // until the bitmap is disposed of.
        std::vector<BYTE> row = c.row;
        GpBitmap* bitmap = make(info, row.data());
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(format_of(bitmap), c.format);
        EXPECT_EQ(pixel(bitmap, 0, 0), c.first);
        EXPECT_EQ(pixel(bitmap, 1, 0), c.second);
        DllExports::GdipDisposeImage(bitmap);
    }
}

TEST_F(GdiDibBitmap, RowsAreBottomUpUnlessTheHeightIsNegative) {
    // Each row has one 3-byte pixel and a padding byte. In a bottom-up DIB the first row in memory
    // is the bottom one, so 10, 20, 30 appears at y = 1 as 0xff1e140a; with a negative height it
    // appears at y = 0.
    BYTE bits[2 * 4] = {10, 20, 30, 0, 40, 50, 60, 0};  // 1 x 2, 24 bpp
    GpBitmap* bottom_up = make(DibInfo(1, 2, 24), bits);
    GpBitmap* top_down = make(DibInfo(1, -2, 24), bits);
    UINT height = 0;
    EXPECT_EQ(DllExports::GdipGetImageHeight(top_down, &height), Ok);
    // The sign gives the row order alone; the reported height is positive.
    EXPECT_EQ(height, 2u);
    EXPECT_EQ(pixel(bottom_up, 0, 0), 0xff3c3228u);
    EXPECT_EQ(pixel(bottom_up, 0, 1), 0xff1e140au);
    EXPECT_EQ(pixel(top_down, 0, 0), 0xff1e140au);
    EXPECT_EQ(pixel(top_down, 0, 1), 0xff3c3228u);
    DllExports::GdipDisposeImage(bottom_up);
    DllExports::GdipDisposeImage(top_down);
}

TEST_F(GdiDibBitmap, WrapsTheCallersBitsWithoutCopying) {
    BYTE bits[4] = {1, 2, 3, 0};
    GpBitmap* bitmap = make(DibInfo(1, 1, 24), bits);
    // Changed after creation: the new red value can show up only if the bitmap reads these same
    // bytes.
    bits[2] = 0x99;
    EXPECT_EQ(pixel(bitmap, 0, 0), 0xff990201u);
    DllExports::GdipDisposeImage(bitmap);
    EXPECT_EQ(bits[0], 1);  // disposing leaves the caller's bits alone
}

TEST_F(GdiDibBitmap, AZeroColourCountMeansTheFullTable) {
    // A grey ramp in which index i has the colour i, i, i. The header's colour count stays 0, so
    // index 200 reading as 0xc8 and 255 as white show that all 256 entries are used.
    std::vector<DWORD> colours(256);
    for (DWORD i = 0; i < 256; ++i) colours[i] = i * 0x010101u;
    BYTE bits[4] = {200, 255, 0, 0};
    GpBitmap* bitmap = make(DibInfo(2, 1, 8, BI_RGB, colours), bits);
    EXPECT_EQ(pixel(bitmap, 0, 0), 0xffc8c8c8u);
    EXPECT_EQ(pixel(bitmap, 1, 0), 0xffffffffu);
    DllExports::GdipDisposeImage(bitmap);
}

TEST_F(GdiDibBitmap, IndicesBeyondAShortTableAreBlack) {
    BYTE bits[4] = {0, 7, 0, 0};
    // The block ends after its single colour, so index 7 has no entry behind it and must give
    // opaque black without being looked up there.
    DibInfo info(2, 1, 8, BI_RGB, {0x123456});
    info.header().biClrUsed = 1;
    GpBitmap* bitmap = make(info, bits);
    EXPECT_EQ(pixel(bitmap, 0, 0), 0xff123456u);
    EXPECT_EQ(pixel(bitmap, 1, 0), 0xff000000u);
    DllExports::GdipDisposeImage(bitmap);
}

TEST_F(GdiDibBitmap, VersionFourAndFiveHeadersAreReadWithTheirMasksInside) {
    for (DWORD size : {DWORD(sizeof(BITMAPV4HEADER)), DWORD(sizeof(BITMAPV5HEADER))}) {
        SCOPED_TRACE(size);
        DibInfo info(1, 1, 16, BI_BITFIELDS, {}, size);
        const DWORD masks[3] = {0xf800, 0x07e0, 0x001f};
        // The masks go at offset 40, right behind the fields shared with BITMAPINFOHEADER and
        // inside the longer header. Nothing follows the header here, so masks looked for after it
        // would not be found.
        std::memcpy(info.bytes.data() + 40, masks, sizeof masks);
        BYTE bits[4] = {0x1f, 0x00, 0, 0};
        GpBitmap* bitmap = make(info, bits);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(format_of(bitmap), PixelFormat16bppRGB565);
        EXPECT_EQ(pixel(bitmap, 0, 0), 0xff0000ffu);
        DllExports::GdipDisposeImage(bitmap);
    }
}

TEST_F(GdiDibBitmap, TheResolutionIsTheDefaultWhateverTheHeaderSays) {
    BYTE bits[4] = {};
    GpBitmap* bitmap = make(DibInfo(1, 1, 24), bits);
    REAL x = 0, y = 0;
    EXPECT_EQ(DllExports::GdipGetImageHorizontalResolution(bitmap, &x), Ok);
    EXPECT_EQ(DllExports::GdipGetImageVerticalResolution(bitmap, &y), Ok);
    // The header's horizontal value would give about 300, so 96 on both axes shows that it is
    // ignored.
    EXPECT_EQ(x, 96.0f);
    EXPECT_EQ(y, 96.0f);
    DllExports::GdipDisposeImage(bitmap);
}

TEST_F(GdiDibBitmap, InvalidOrUnsupportedHeadersAreRefusedWithNoBitmap) {
    struct Case {
        const char* name;
        void (*spoil)(DibInfo&);
    };
    // Each entry spoils a header that otherwise describes a 3 x 2, 24-bit picture. The most
    // negative height is singled out because it has no positive counterpart in 32 bits. The bit
    // field case has three usable masks behind the header, so the depth is what gets it refused.
    const Case cases[] = {
        {"core header size", [](DibInfo& i) { i.header().biSize = 12; }},
        {"unknown header size", [](DibInfo& i) { i.header().biSize = 64; }},
        {"two planes", [](DibInfo& i) { i.header().biPlanes = 2; }},
        {"zero width", [](DibInfo& i) { i.header().biWidth = 0; }},
        {"negative width", [](DibInfo& i) { i.header().biWidth = -3; }},
        {"zero height", [](DibInfo& i) { i.header().biHeight = 0; }},
        {"most negative height", [](DibInfo& i) { i.header().biHeight = LONG(0x80000000u); }},
        {"2 bpp", [](DibInfo& i) { i.header().biBitCount = 2; }},
        {"0 bpp", [](DibInfo& i) { i.header().biBitCount = 0; }},
        {"RLE8", [](DibInfo& i) { i.header().biCompression = BI_RLE8; }},
        {"JPEG", [](DibInfo& i) { i.header().biCompression = BI_JPEG; }},
        {"bit fields on 24 bpp", [](DibInfo& i) { i.header().biCompression = BI_BITFIELDS; }},
        {"huge",
         [](DibInfo& i) {
             // A row of this width needs more than 6 * 10^9 bytes at 24 bpp, beyond 32 bits even
             // before it is multiplied by the height.
             i.header().biWidth = 0x7fffffff;
             i.header().biHeight = 0x7fffffff;
         }},
    };
    BYTE bits[64] = {};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DibInfo info(3, 2, 24, BI_RGB, {0xff0000, 0xff00, 0xff});
        c.spoil(info);
        // A non-null marker, so that finding null afterwards proves the refused call cleared it.
        GpBitmap* bitmap = reinterpret_cast<GpBitmap*>(1);
        EXPECT_EQ(DllExports::GdipCreateBitmapFromGdiDib(info.info(), bits, &bitmap), InvalidParameter);
        EXPECT_EQ(bitmap, nullptr);
    }
    // The depth and compression are accepted elsewhere with full masks; here the green mask is
    // empty, and that alone must be enough for a refusal.
    DibInfo zero_mask(1, 1, 16, BI_BITFIELDS, {0xf800, 0, 0x001f});
    GpBitmap* bitmap = nullptr;
    EXPECT_EQ(DllExports::GdipCreateBitmapFromGdiDib(zero_mask.info(), bits, &bitmap), InvalidParameter);
    EXPECT_EQ(bitmap, nullptr);
    // An absolute count: it shows that the refusals leaked no image, but it also fails if an
    // earlier test in the same process left one undisposed.
    EXPECT_EQ(vcplatform::seam::handle_record().images, 0u);
}

TEST_F(GdiDibBitmap, NullArgumentsAreRefused) {
    BYTE bits[4] = {};
    DibInfo info(1, 1, 24);
    GpBitmap* bitmap = reinterpret_cast<GpBitmap*>(1);
    EXPECT_EQ(DllExports::GdipCreateBitmapFromGdiDib(nullptr, bits, &bitmap), InvalidParameter);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(DllExports::GdipCreateBitmapFromGdiDib(info.info(), nullptr, &bitmap), InvalidParameter);
    EXPECT_EQ(DllExports::GdipCreateBitmapFromGdiDib(info.info(), bits, nullptr), InvalidParameter);
}

TEST(GdiDibBitmapWithoutStartUp, AnswersNotInitialized) {
    BYTE bits[4] = {};
    DibInfo info(1, 1, 24);
    GpBitmap* bitmap = nullptr;
    // The arguments are valid ones, so the status can come only from GDI+ not being started.
    EXPECT_EQ(DllExports::GdipCreateBitmapFromGdiDib(info.info(), bits, &bitmap), GdiplusNotInitialized);
    EXPECT_EQ(bitmap, nullptr);
}

TEST_F(GdiDibBitmap, TheWrapperClassKeepsTheStatusOfTheCreation) {
    BYTE bits[4] = {1, 2, 3, 0};
    DibInfo good(1, 1, 24);
    // Declared after the bits it wraps, so it is destroyed before them, and at the end of the test
    // body, while GDI+ is still running.
    Bitmap wrapped(good.info(), bits);
    EXPECT_EQ(wrapped.GetLastStatus(), Ok);
    EXPECT_EQ(wrapped.GetWidth(), 1u);
    DibInfo bad(1, 1, 2);
    Bitmap refused(bad.info(), bits);
    // Reading the status also resets it: the first call returns the failed creation and the second
    // Ok. Code that needs the status twice must keep the first answer.
    EXPECT_EQ(refused.GetLastStatus(), InvalidParameter);
    EXPECT_EQ(refused.GetLastStatus(), Ok);
}

}  // namespace
