// The largest picture the stand-in makes is the same for every kind of picture buffer: one of exactly that
// size is tried, one row more is refused outright.
#include <gtest/gtest.h>

#include "vcplatform/gdi.h"
#include "vcplatform/gdiplus.h"
#include "vcplatform/kernel.h"
#include "vcplatform_seam.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Rows of 65,536 pixels of 32 bits, 2^18 bytes each: 2^18 of them are the largest picture.
constexpr UINT row_pixels = 65536;
constexpr UINT largest_rows = 1u << 18;

struct Maker {
    const char* name;
    bool (*make)(UINT rows);  // answers whether a picture was made
};

const Maker makers[] = {
    {"global block",
     [](UINT rows) {
         HGLOBAL block = GlobalAlloc(GMEM_FIXED, SIZE_T(rows) * row_pixels * 4);
         GlobalFree(block);
         return block != nullptr;
     }},
    {"DIB section",
     [](UINT rows) {
         BITMAPINFO info{};
         info.bmiHeader = {sizeof(BITMAPINFOHEADER), LONG(row_pixels), LONG(rows), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
         void* bits = nullptr;
         HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
         if (section) DeleteObject(section);
         return section != nullptr;
     }},
    {"GDI+ bitmap",
     [](UINT rows) {
         GpBitmap* bitmap = nullptr;
         const Status made =
             GdipCreateBitmapFromScan0(INT(row_pixels), INT(rows), 0, PixelFormat32bppARGB, nullptr, &bitmap);
         if (bitmap) GdipDisposeImage(bitmap);
         return made == Ok;
     }},
};

class PictureLimit : public ::testing::Test {
protected:
    void SetUp() override {
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
        // Every picture tried is refused, as if memory had run out, so that nothing of that size is made.
        vcplatform::seam::limit_picture_bytes(1);
    }
    void TearDown() override {
        vcplatform::seam::limit_picture_bytes(0);
        GdiplusShutdown(token);
    }
    ULONG_PTR token = 0;
};

TEST_F(PictureLimit, TheLargestPictureIsTriedAndOneRowMoreIsRefusedOutright) {
    for (const Maker& maker : makers) {
        SCOPED_TRACE(maker.name);
        vcplatform::seam::reset_largest_picture_request();
        EXPECT_FALSE(maker.make(largest_rows));
        EXPECT_EQ(vcplatform::seam::largest_picture_request(), std::size_t(1) << 36);
        vcplatform::seam::reset_largest_picture_request();
        EXPECT_FALSE(maker.make(largest_rows + 1));
        EXPECT_EQ(vcplatform::seam::largest_picture_request(), 0u);
    }
}

}  // namespace
