/*
 * Exercises the start-up and shutdown of GDI+ through a nested pair, a refused version and calls
 * made with no start-up at all. The running count read through the seam carries over between
 * tests, so the zero checks hold only while every successful start-up is matched by a shutdown.
 */
#include <gtest/gtest.h>
#include <vcplatform_seam.h>

#include <vcplatform/gdiplus.h>

namespace {

using namespace Gdiplus;

TEST(GdiplusStartup, NestedStartUpsAreCountedAndTokensAreNeverZero) {
    GdiplusStartupInput input;
    ULONG_PTR first = 0, second = 0;
    ASSERT_EQ(GdiplusStartup(&first, &input, nullptr), Ok);
    ASSERT_EQ(GdiplusStartup(&second, &input, nullptr), Ok);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_EQ(vcplatform::seam::startup_record().running, 2);
    GdiplusShutdown(second);
    UINT width = 0;
    // With the library running, a null image is an InvalidParameter; without it the same call
    // answers GdiplusNotInitialized, so this status shows that the first start-up is still open.
    EXPECT_EQ(DllExports::GdipGetImageWidth(nullptr, &width), InvalidParameter);  // still running
    GdiplusShutdown(first);
    EXPECT_EQ(vcplatform::seam::startup_record().running, 0);
}

TEST(GdiplusStartup, OnlyVersionOneIsAccepted) {
    GdiplusStartupInput input;
    input.GdiplusVersion = 2;
    ULONG_PTR token = 0;
    EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);
    EXPECT_EQ(vcplatform::seam::startup_record().running, 0);
}

TEST(GdiplusStartup, CallsBeforeStartUpAnswerNotInitialized) {
    GpBitmap* bitmap = nullptr;
    EXPECT_EQ(DllExports::GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat24bppRGB, nullptr, &bitmap),
              GdiplusNotInitialized);
    EXPECT_EQ(bitmap, nullptr);
    UINT width = 0;
    EXPECT_EQ(DllExports::GdipGetImageWidth(nullptr, &width), GdiplusNotInitialized);
    Bitmap wrapper(4, 4, PixelFormat24bppRGB);
    EXPECT_EQ(wrapper.GetLastStatus(), GdiplusNotInitialized);
    EXPECT_EQ(wrapper.GetLastStatus(), Ok);  // reading the kept status resets it
}

}  // namespace
