// Images opened for their facts (GdipLoadImageFromFile): the facts a decoded bitmap has, frame by frame, with
// no pixel memory asked for until a pixel is read; then the pixels a decoded bitmap has.
#include <gtest/gtest.h>
#include <vcplatform_seam.h>

#include <string>
#include <vector>

#include "picture_support.h"

namespace {

using namespace Gdiplus;
using vcptest::fixture;
using vcptest::wide;

// An image or bitmap from a file, disposed of with its holder.
struct Opened {
    GpImage* image = nullptr;
    Status status = GenericError;
    Opened(const std::string& path, bool facts_only) {
        // The name must stay alive through the open call below, since the pointer made from it
        // points into this string's own buffer.
        const std::u16string name = wide(path);
        const WCHAR* file = reinterpret_cast<const WCHAR*>(name.c_str());
        if (facts_only) {
            status = DllExports::GdipLoadImageFromFile(file, &image);
        } else {
            GpBitmap* bitmap = nullptr;
            status = DllExports::GdipCreateBitmapFromFile(file, &bitmap);
            // A bitmap is held as an image from here on, so the fact calls, frame selection and
            // disposal are the same for both ways of opening.
            image = bitmap;
        }
    }
    ~Opened() {
        // A failed open leaves the pointer null, and then there is nothing to dispose of.
        if (image) DllExports::GdipDisposeImage(image);
    }
    // A copy would hold the same pointer and dispose of the image a second time.
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
};

struct Facts {
    UINT width = 0, height = 0, frames = 0;
    PixelFormat format = 0;
    REAL dpi_x = 0, dpi_y = 0;
    GUID raw{};
    std::vector<ARGB> pixels;
};

// Reads the frame that is active now, so a caller selects the frame first. The statuses of the
// fact calls are not looked at: a fact that could not be read keeps its zero and shows up only
// when compared with another image's.
Facts facts_of(GpImage* image, bool with_pixels) {
    Facts f;
    DllExports::GdipGetImageWidth(image, &f.width);
    DllExports::GdipGetImageHeight(image, &f.height);
    DllExports::GdipGetImagePixelFormat(image, &f.format);
    DllExports::GdipGetImageHorizontalResolution(image, &f.dpi_x);
    DllExports::GdipGetImageVerticalResolution(image, &f.dpi_y);
    DllExports::GdipGetImageRawFormat(image, &f.raw);
    GUID dimension{};
    // Asks for a single dimension and hands its GUID straight on, because frames are counted along
    // a dimension.
    DllExports::GdipImageGetFrameDimensionsList(image, &dimension, 1);
    DllExports::GdipImageGetFrameCount(image, &dimension, &f.frames);
    for (UINT y = 0; with_pixels && y < f.height; ++y)
        for (UINT x = 0; x < f.width; ++x) {
            ARGB argb = 0;
            // The image has to be a bitmap underneath for this cast to hold. A failed read is
            // recorded and the loop goes on, so the list still gets width times height entries,
            // row by row.
            EXPECT_EQ(DllExports::GdipBitmapGetPixel(static_cast<GpBitmap*>(image), static_cast<INT>(x),
                                                     static_cast<INT>(y), &argb),
                      Ok);
            f.pixels.push_back(argb);
        }
    return f;
}

// Expectations rather than assertions, so one run reports each fact that differs. Facts taken
// without pixels have empty lists, which compare equal.
void expect_same(const Facts& a, const Facts& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.format, b.format);
    EXPECT_EQ(a.dpi_x, b.dpi_x);
    EXPECT_EQ(a.dpi_y, b.dpi_y);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_TRUE(a.raw == b.raw);
    EXPECT_EQ(a.pixels, b.pixels);
}

class ImageFacts : public vcptest::GdiplusRunning {};

TEST_F(ImageFacts, EveryFrameHasTheFactsAndThenThePixelsOfItsDecodedBitmap) {
    for (const char* name : {"bmp_1bpp.bmp", "bmp_4bpp_rle.bmp", "bmp_16bpp_565_v3.bmp", "bmp_32bpp_v5_alpha.bmp",
                             "png_palette4.png", "png_grey16.png", "png_rgb_300x150dpi.png", "png_grey_alpha.png",
                             "jpeg_grey.jpg", "jpeg_cmyk.jpg", "jpeg_rgb_300x150dpi.jpg", "tiff_pages_mixed.tif",
                             "tiff_bilevel_g4.tif", "gif_disposal.gif", "ico_png.ico"}) {
        SCOPED_TRACE(name);
        Opened lazy(fixture(name), true), decoded(fixture(name), false);
        ASSERT_EQ(lazy.status, Ok);
        ASSERT_EQ(decoded.status, Ok);
        const UINT frames = facts_of(decoded.image, false).frames;
        GUID dimension{};
        // The dimension comes from the decoded bitmap and also selects frames of the lazy image,
        // which therefore has to accept the same GUID.
        DllExports::GdipImageGetFrameDimensionsList(decoded.image, &dimension, 1);
        for (UINT frame = 0; frame < frames; ++frame) {
            SCOPED_TRACE(frame);
            ASSERT_EQ(DllExports::GdipImageSelectActiveFrame(lazy.image, &dimension, frame), Ok);
            ASSERT_EQ(DllExports::GdipImageSelectActiveFrame(decoded.image, &dimension, frame), Ok);
            // The facts first, with no pixel read; then the pixels.
            expect_same(facts_of(lazy.image, false), facts_of(decoded.image, false));
            // This must follow the comparison of bare facts: once it has run, the lazy image has
            // had its pixels read.
            expect_same(facts_of(lazy.image, true), facts_of(decoded.image, true));
        }
        // Frames count from 0, so the count itself is the first index out of range: with 3 frames,
        // 0 to 2 are taken and 3 is refused.
        EXPECT_EQ(DllExports::GdipImageSelectActiveFrame(lazy.image, &dimension, frames), InvalidParameter);
    }
}

TEST_F(ImageFacts, AHugeClaimCostsNoPixelMemoryUntilAPixelIsRead) {
    // Set before the files are opened. 1 << 20 is 1,048,576 bytes, while 65535 x 65535 pixels need
    // over 500 million bytes even at one bit each.
    vcplatform::seam::limit_picture_bytes(std::size_t(1) << 20);
    for (const char* name : {"gif_huge_screen.gif", "tiff_huge_claim.tif"}) {
        Opened lazy(fixture(name), true);
        ASSERT_EQ(lazy.status, Ok) << name;
        const Facts facts = facts_of(lazy.image, false);
        EXPECT_EQ(facts.width, 65535u) << name;
        EXPECT_EQ(facts.height, 65535u) << name;
        ARGB argb = 0;
        EXPECT_NE(DllExports::GdipBitmapGetPixel(static_cast<GpBitmap*>(lazy.image), 0, 0, &argb), Ok) << name;
    }
    vcplatform::seam::limit_picture_bytes(0);
}

TEST_F(ImageFacts, FilesThatCannotBeReadFailAsTheirBitmapsDo) {
    // The PNG with a huge claim has to fail on opening, unlike the GIF and TIFF of the test above,
    // which open and fail at the first pixel.
    for (const char* name : {"missing.png", "not_an_image.txt", "png_huge_claim.png"}) {
        Opened lazy(fixture(name), true), decoded(fixture(name), false);
        EXPECT_EQ(lazy.status, decoded.status) << name;
        EXPECT_EQ(lazy.image, nullptr) << name;
    }
}

}  // namespace
