// A surface's interpolation and pixel offset modes: stored per surface, the quality presets named by the
// mode each stands for, anything out of range refused.
#include <gtest/gtest.h>

#include "memory_dc.h"
#include "vcplatform/gdiplus.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Shared setup for the mode tests: start GDI+, then open a graphics on a small 32-bit memory DC.
// Teardown runs the other way round, deleting the graphics while GDI+ is still running.
class DrawingModes : public ::testing::Test {
protected:
    void SetUp() override {
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
        ASSERT_EQ(GdipCreateFromHDC(target.dc(), &graphics), Ok);
    }
    void TearDown() override {
        GdipDeleteGraphics(graphics);
        GdiplusShutdown(token);
    }
    ULONG_PTR token = 0;
    // As a member, the DC exists before SetUp and outlives TearDown, so the graphics is gone
    // before the DC it draws on.
    vchost::MemoryDC target{4, 4, 32};
    GpGraphics* graphics = nullptr;
};

TEST_F(DrawingModes, InterpolationStartsBilinearAndNamesThePresetsByTheirModes) {
    // Starting from the invalid value means a getter that answered Ok without writing would fail
    // the next expectation.
    InterpolationMode mode = InterpolationModeInvalid;
    ASSERT_EQ(GdipGetInterpolationMode(graphics, &mode), Ok);
    EXPECT_EQ(mode, InterpolationModeBilinear);
    // Pairs of the mode passed in and the mode read back. They differ for the three presets:
    // default and low quality read as bilinear, high quality as high quality bicubic.
    const struct {
        InterpolationMode set, read;
    } cases[] = {
        {InterpolationModeDefault, InterpolationModeBilinear},
        {InterpolationModeLowQuality, InterpolationModeBilinear},
        {InterpolationModeHighQuality, InterpolationModeHighQualityBicubic},
        {InterpolationModeBilinear, InterpolationModeBilinear},
        {InterpolationModeBicubic, InterpolationModeBicubic},
        {InterpolationModeNearestNeighbor, InterpolationModeNearestNeighbor},
        {InterpolationModeHighQualityBilinear, InterpolationModeHighQualityBilinear},
        {InterpolationModeHighQualityBicubic, InterpolationModeHighQualityBicubic},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(GdipSetInterpolationMode(graphics, c.set), Ok) << c.set;
        ASSERT_EQ(GdipGetInterpolationMode(graphics, &mode), Ok);
        EXPECT_EQ(mode, c.read) << c.set;
    }
    // The values just outside both ends of the range: invalid is -1, and 8 is one past high
    // quality bicubic. The last table row left high quality bicubic in place, so reading it again
    // shows that a refused set changes nothing.
    EXPECT_EQ(GdipSetInterpolationMode(graphics, InterpolationModeInvalid), InvalidParameter);
    EXPECT_EQ(GdipSetInterpolationMode(graphics, static_cast<InterpolationMode>(8)), InvalidParameter);
    EXPECT_EQ(GdipGetInterpolationMode(graphics, &mode), Ok);
    EXPECT_EQ(mode, InterpolationModeHighQualityBicubic);
}

TEST_F(DrawingModes, PixelOffsetIsKeptAsSet) {
    PixelOffsetMode mode = PixelOffsetModeInvalid;
    ASSERT_EQ(GdipGetPixelOffsetMode(graphics, &mode), Ok);
    EXPECT_EQ(mode, PixelOffsetModeDefault);
    // Unlike interpolation, the presets come back under their own names. Default goes last, so
    // that it is set over another mode and not merely found as the starting value.
    for (PixelOffsetMode set : {PixelOffsetModeHighSpeed, PixelOffsetModeHighQuality, PixelOffsetModeNone,
                                PixelOffsetModeHalf, PixelOffsetModeDefault}) {
        ASSERT_EQ(GdipSetPixelOffsetMode(graphics, set), Ok) << set;
        ASSERT_EQ(GdipGetPixelOffsetMode(graphics, &mode), Ok);
        EXPECT_EQ(mode, set);
    }
    EXPECT_EQ(GdipSetPixelOffsetMode(graphics, PixelOffsetModeInvalid), InvalidParameter);
    // 5 is one past PixelOffsetModeHalf, the highest mode.
    EXPECT_EQ(GdipSetPixelOffsetMode(graphics, static_cast<PixelOffsetMode>(5)), InvalidParameter);
}

TEST_F(DrawingModes, NullSurfacesAndResultsAreInvalidParameters) {
    InterpolationMode interpolation{};
    PixelOffsetMode offset{};
    EXPECT_EQ(GdipSetInterpolationMode(nullptr, InterpolationModeBilinear), InvalidParameter);
    EXPECT_EQ(GdipGetInterpolationMode(nullptr, &interpolation), InvalidParameter);
    EXPECT_EQ(GdipGetInterpolationMode(graphics, nullptr), InvalidParameter);
    EXPECT_EQ(GdipSetPixelOffsetMode(nullptr, PixelOffsetModeHalf), InvalidParameter);
    EXPECT_EQ(GdipGetPixelOffsetMode(nullptr, &offset), InvalidParameter);
    EXPECT_EQ(GdipGetPixelOffsetMode(graphics, nullptr), InvalidParameter);
}

TEST(DrawingModesWithoutGdiplus, EveryCallAnswersNotInitialized) {
    InterpolationMode interpolation{};
    PixelOffsetMode offset{};
    // With a null surface the running library answers InvalidParameter, so this status shows that
    // the start-up check comes before the argument checks.
    EXPECT_EQ(GdipSetInterpolationMode(nullptr, InterpolationModeBilinear), GdiplusNotInitialized);
    EXPECT_EQ(GdipGetInterpolationMode(nullptr, &interpolation), GdiplusNotInitialized);
    EXPECT_EQ(GdipSetPixelOffsetMode(nullptr, PixelOffsetModeHalf), GdiplusNotInitialized);
    EXPECT_EQ(GdipGetPixelOffsetMode(nullptr, &offset), GdiplusNotInitialized);
}

}  // namespace
