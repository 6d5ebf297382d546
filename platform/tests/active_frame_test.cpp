// GdipImageSelectActiveFrame: the chosen frame replaces the bitmap's pixels; a frame that can't be had
// leaves the bitmap showing the one it had.
#include <gtest/gtest.h>

#include <string>

#include "picture_support.h"

namespace {

using namespace Gdiplus;
using vcptest::wide;

std::string fixture(const std::string& name) { return std::string(VC_TEST_DATA) + "/" + name; }

struct Opened {
    GpBitmap* bitmap = nullptr;
    explicit Opened(const std::string& name) {
        const std::u16string path = wide(fixture(name));
        EXPECT_EQ(DllExports::GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(path.c_str()), &bitmap), Ok);
    }
    ~Opened() {
        if (bitmap) DllExports::GdipDisposeImage(bitmap);
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;

    Status select(const GUID& dimension, UINT frame) {
        return DllExports::GdipImageSelectActiveFrame(bitmap, &dimension, frame);
    }
    UINT width() {
        UINT w = 0;
        DllExports::GdipGetImageWidth(bitmap, &w);
        return w;
    }
    ARGB pixel(INT x, INT y) {
        ARGB argb = 0;
        EXPECT_EQ(DllExports::GdipBitmapGetPixel(bitmap, x, y, &argb), Ok);
        return argb;
    }
};

class ActiveFrame : public vcptest::GdiplusRunning {};

TEST_F(ActiveFrame, TheChosenFrameIsDecodedAndAnyFrameCanBeChosenAgain) {
    Opened tiff("tiff_pages_mixed.tif");
    EXPECT_EQ(tiff.width(), 7u);
    ASSERT_EQ(tiff.select(FrameDimensionPage, 1), Ok);
    EXPECT_EQ(tiff.width(), 9u);
    REAL dpi = 0;
    DllExports::GdipGetImageHorizontalResolution(tiff.bitmap, &dpi);
    EXPECT_EQ(dpi, 200.0f);
    ASSERT_EQ(tiff.select(FrameDimensionPage, 0), Ok);
    EXPECT_EQ(tiff.width(), 7u);
    UINT frames = 0;
    DllExports::GdipImageGetFrameCount(tiff.bitmap, &FrameDimensionPage, &frames);
    EXPECT_EQ(frames, 3u);
}

TEST_F(ActiveFrame, AFrameThatCantBeHadLeavesTheBitmapAsItWas) {
    struct Case {
        const char* name;
        const GUID* dimension;
        UINT frame;
        Status expected;
    };
    const Case cases[] = {
        {"tiff_pages_mixed.tif", &FrameDimensionPage, 3, InvalidParameter},
        {"tiff_pages_mixed.tif", &FrameDimensionTime, 1, InvalidParameter},
        {"gif_disposal.gif", &FrameDimensionPage, 1, InvalidParameter},
        {"gif_frame_off_screen.gif", &FrameDimensionTime, 3, GenericError},
        {"png_rgb_300x150dpi.png", &FrameDimensionPage, 1, InvalidParameter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " frame " + std::to_string(c.frame));
        Opened opened(c.name);
        const UINT width = opened.width();
        const ARGB corner = opened.pixel(0, 0);
        EXPECT_EQ(opened.select(*c.dimension, c.frame), c.expected);
        EXPECT_EQ(opened.width(), width);
        EXPECT_EQ(opened.pixel(0, 0), corner);
    }
    Opened single("png_rgb_300x150dpi.png");
    EXPECT_EQ(single.select(FrameDimensionPage, 0), Ok);
    EXPECT_EQ(DllExports::GdipImageSelectActiveFrame(nullptr, &FrameDimensionPage, 0), InvalidParameter);
    EXPECT_EQ(DllExports::GdipImageSelectActiveFrame(single.bitmap, nullptr, 0), InvalidParameter);
}

}  // namespace
