// Pictures wider or taller than pixman's 16.16 coordinates reach (32767 pixels) draw at every scale and
// position: 40000-pixel ramps, whose values any averaging or interpolating draw keeps at each sample point,
// seen through a 1920 x 1080 frame at fit, at 100 %, magnified, from their start, middle and end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

#include "picture_support.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr int frame_width = 1920, frame_height = 1080;

// A 24- or 32-bit picture whose blue rises from 0 to 255 across it, green from 0 to 255 down it, red fixed.
struct Ramp {
    Ramp(int w, int h, int bytes_per_pixel)
        : width(w), height(h), stride((bytes_per_pixel * w + 3) & ~3), bits(std::size_t(stride) * h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                BYTE* p = bits.data() + std::size_t(y) * stride + std::size_t(bytes_per_pixel) * x;
                p[0] = blue(x);
                p[1] = green(y);
                p[2] = 100;
                if (bytes_per_pixel == 4) p[3] = 0xff;
            }
        GdipCreateBitmapFromScan0(w, h, stride, bytes_per_pixel == 4 ? PixelFormat32bppRGB : PixelFormat24bppRGB,
                                  bits.data(), &bitmap);
    }
    ~Ramp() { GdipDisposeImage(bitmap); }
    Ramp(const Ramp&) = delete;
    Ramp& operator=(const Ramp&) = delete;
    BYTE blue(int x) const { return static_cast<BYTE>(std::int64_t(x) * 255 / (width - 1)); }
    BYTE green(int y) const { return static_cast<BYTE>(std::int64_t(y) * 255 / (height - 1)); }
    int width, height, stride;
    std::vector<BYTE> bits;
    GpBitmap* bitmap = nullptr;
};

struct Case {
    const char* what;
    double zoom;  // 0: the whole picture fitted into the frame
    InterpolationMode mode;
    double along;  // where the frame looks: 0 the start, 0.5 the middle, 1 the end
};

const Case cases[] = {
    {"fit, prefiltered", 0, InterpolationModeHighQualityBilinear, 0},
    {"fit, bilinear", 0, InterpolationModeBilinear, 0},
    {"100%, start", 1, InterpolationModeBilinear, 0},
    {"100%, middle", 1, InterpolationModeBilinear, 0.5},
    {"100%, end", 1, InterpolationModeBilinear, 1},
    {"37%, end", 0.37, InterpolationModeHighQualityBilinear, 1},
    {"37%, end, bilinear", 0.37, InterpolationModeBilinear, 1},
    {"200%, middle", 2, InterpolationModeBilinear, 0.5},
    {"200%, end", 2, InterpolationModeBilinear, 1},
    {"6400%, end", 64, InterpolationModeBilinear, 1},
};

// The value a ramp of `extent` pixels holds at a source position (in pixels, centres at + 0.5).
double ramp_at(double position, int extent) { return std::clamp((position - 0.5) * 255 / (extent - 1), 0.0, 255.0); }

class LargePictureDrawing : public vcptest::GdiplusRunning {};

TEST_F(LargePictureDrawing, RampsOfFortyThousandPixelsDrawAtEveryScaleAndPosition) {
    std::vector<std::uint32_t> frame(std::size_t(frame_width) * frame_height);
    GpBitmap* surface_bitmap = nullptr;
    GpGraphics* surface = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(frame_width, frame_height, 4 * frame_width, PixelFormat32bppPARGB,
                                        reinterpret_cast<BYTE*>(frame.data()), &surface_bitmap),
              Ok);
    ASSERT_EQ(GdipGetImageGraphicsContext(surface_bitmap, &surface), Ok);
    // 24-bit pictures take the stand-in's own rows, 32-bit ones pixman's composites, through windows.
    for (const auto& [w, h, depth] :
         {std::tuple{40000, 300, 3}, std::tuple{300, 40000, 3}, std::tuple{40000, 300, 4}}) {
        Ramp page(w, h, depth);
        ASSERT_NE(page.bitmap, nullptr);
        for (const Case& c : cases) {
            const double zoom = c.zoom > 0 ? c.zoom : std::min(double(frame_width) / w, double(frame_height) / h);
            const int draw_width = static_cast<int>(std::lround(w * zoom));
            const int draw_height = static_cast<int>(std::lround(h * zoom));
            const int x = static_cast<int>(std::lround((frame_width - draw_width) * c.along));
            const int y = static_cast<int>(std::lround((frame_height - draw_height) * c.along));
            std::fill(frame.begin(), frame.end(), 0u);
            GdipSetInterpolationMode(surface, c.mode);
            ASSERT_EQ(GdipDrawImageRectI(surface, page.bitmap, x, y, draw_width, draw_height), Ok)
                << w << " x " << h << " x " << depth << ", " << c.what;
            const double scale_x = double(w) / draw_width, scale_y = double(h) / draw_height;
            int wrong = 0;
            for (int row = std::max(y, 0) + 2; row < std::min(y + draw_height, frame_height) - 2; ++row)
                for (int column = std::max(x, 0) + 2; column < std::min(x + draw_width, frame_width) - 2; ++column) {
                    const std::uint32_t pixel = frame[std::size_t(row) * frame_width + column];
                    const double source_x = (column + 0.5 - x) * scale_x, source_y = (row + 0.5 - y) * scale_y;
                    // One to one, each pixel is the picture's own.
                    const double blue = c.zoom == 1 ? page.blue(column - x) : ramp_at(source_x, w);
                    const double green = c.zoom == 1 ? page.green(row - y) : ramp_at(source_y, h);
                    const double tolerance = c.zoom == 1 ? 0 : 2;
                    const bool right = (pixel >> 24) == 0xff && ((pixel >> 16) & 0xff) == 100 &&
                                       std::fabs((pixel & 0xff) - blue) <= tolerance &&
                                       std::fabs(((pixel >> 8) & 0xff) - green) <= tolerance;
                    if (!right && wrong++ < 3)
                        ADD_FAILURE() << w << " x " << h << " x " << depth << ", " << c.what << ": (" << column << ", "
                                      << row << ") holds " << std::hex << pixel;
                }
            EXPECT_EQ(wrong, 0) << w << " x " << h << " x " << depth << ", " << c.what;
        }
    }
    GdipDeleteGraphics(surface);
    GdipDisposeImage(surface_bitmap);
}

}  // namespace
