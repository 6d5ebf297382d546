// Shrinks drawn with InterpolationModeHighQualityBilinear, against Pillow's antialiased resize of the same
// pages (tests/data/make_resize_fixtures.py): thin strokes keep their ink, a photograph keeps its values,
// and the pixels come out the same on one thread and many.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "picture_support.h"
#include "vcplatform_seam.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// A bitmap read from a fixture file, released at the end of the scope.
struct Loaded {
    explicit Loaded(const std::string& name) {
        const std::u16string path = vcptest::wide(vcptest::fixture(name));
        status = GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(path.c_str()), &bitmap);
    }
    ~Loaded() { GdipDisposeImage(bitmap); }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    GpBitmap* bitmap = nullptr;
    Status status = GenericError;
};

// A premultiplied 32-bit frame in memory the test reads directly, top-down.
struct Frame {
    Frame(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h) {
        GdipCreateBitmapFromScan0(w, h, 4 * w, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(pixels.data()), &bitmap);
        GdipGetImageGraphicsContext(bitmap, &graphics);
    }
    ~Frame() {
        GdipDeleteGraphics(graphics);
        GdipDisposeImage(bitmap);
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    // Draws the page shrunk onto the whole frame in the mode given.
    Status draw(GpBitmap* page, InterpolationMode mode = InterpolationModeHighQualityBilinear) {
        GdipSetInterpolationMode(graphics, mode);
        return GdipDrawImageRectI(graphics, page, 0, 0, width, height);
    }
    unsigned channel(int x, int y, int c) const { return (pixels[std::size_t(y) * width + x] >> (8 * c)) & 0xff; }
    int width, height;
    std::vector<std::uint32_t> pixels;
    GpBitmap* bitmap = nullptr;
    GpGraphics* graphics = nullptr;
};

// A copy of a bitmap's pixels in another 32-bit format, alpha full: drawn one to one onto opaque memory.
struct Copied {
    Copied(GpBitmap* from, PixelFormat format) {
        const int width = static_cast<int>(vcptest::width_of(from)),
                  height = static_cast<int>(vcptest::height_of(from));
        pixels.resize(std::size_t(width) * height);
        GpBitmap* opaque = nullptr;
        GpGraphics* graphics = nullptr;
        GdipCreateBitmapFromScan0(width, height, 4 * width, PixelFormat32bppPARGB,
                                  reinterpret_cast<BYTE*>(pixels.data()), &opaque);
        GdipGetImageGraphicsContext(opaque, &graphics);
        GdipDrawImageRectI(graphics, from, 0, 0, width, height);
        GdipDeleteGraphics(graphics);
        GdipDisposeImage(opaque);
        GdipCreateBitmapFromScan0(width, height, 4 * width, format, reinterpret_cast<BYTE*>(pixels.data()), &bitmap);
    }
    ~Copied() { GdipDisposeImage(bitmap); }
    Copied(const Copied&) = delete;
    Copied& operator=(const Copied&) = delete;
    std::vector<std::uint32_t> pixels;
    GpBitmap* bitmap = nullptr;
};

// The source formats a page may come in: 24-bit as files and DIBs give it, and 32-bit with and without
// alpha, each of which takes its own road through the draw.
const PixelFormat source_formats[] = {PixelFormat24bppRGB, PixelFormat32bppRGB, PixelFormat32bppARGB};

// The page in the given format: the file's own bitmap, or a copy.
struct Page {
    Page(const std::string& name, PixelFormat format) : file(name) {
        if (format != PixelFormat24bppRGB) copy = std::make_unique<Copied>(file.bitmap, format);
    }
    GpBitmap* bitmap() const { return copy ? copy->bitmap : file.bitmap; }
    Loaded file;
    std::unique_ptr<Copied> copy;
};

// The reference resize's channel c at (x, y).
unsigned channel_of(GpBitmap* bitmap, int x, int y, int c) {
    return (vcptest::pixel_rgb(bitmap, x, y) >> (8 * c)) & 0xff;
}

class PrefilteredDrawing : public vcptest::GdiplusRunning {
protected:
    void TearDown() override {
        vcplatform::seam::set_pool_threads(0);
        vcptest::GdiplusRunning::TearDown();
    }
};

// The darkest green of the output pixels around where a stroke at source position `at` lands, along rows
// (horizontal strokes) or columns, within [from, to) of the other axis.
struct Stroke {
    bool horizontal;
    int at;
};

std::vector<Stroke> strokes() {
    std::vector<Stroke> all;
    for (int k = 0; k < 30; ++k) all.push_back({true, static_cast<int>(20 + 22.5 * k)});
    for (int k = 0; k < 60; ++k) all.push_back({false, static_cast<int>(20 + 22.9 * k)});
    return all;
}

template <class Read>
unsigned stroke_darkness(const Stroke& stroke, double scale, int width, int height, Read read) {
    const int centre = static_cast<int>((stroke.at + 0.5) * scale);
    const int across_from = stroke.horizontal ? 3 : height / 2 + 3;
    const int across_to = stroke.horizontal ? height / 2 - 3 : height - 3;
    unsigned darkest = 255;
    for (int along = centre - 1; along <= centre + 1; ++along)
        for (int across = across_from; across < across_to; ++across) {
            if (!stroke.horizontal && (along < 0 || along >= width)) continue;
            if (stroke.horizontal && (along < 0 || along >= height)) continue;
            const int x = stroke.horizontal ? across * width / height : along;
            const int y = stroke.horizontal ? along : across;
            if (stroke.horizontal && x >= width) continue;
            darkest = std::min(darkest, read(x, y));
        }
    return 255 - darkest;
}

TEST_F(PrefilteredDrawing, EveryOnePixelStrokeKeepsAtLeastHalfOfPillowsDarkness) {
    for (PixelFormat format : source_formats) {
        Page page("resize_strokes.png", format);
        ASSERT_EQ(page.file.status, Ok);
        for (int zoom : {15, 27}) {
            Loaded expected("resize_strokes_" + std::to_string(zoom) + ".png");
            ASSERT_EQ(expected.status, Ok);
            const int width = static_cast<int>(vcptest::width_of(expected.bitmap));
            const int height = static_cast<int>(vcptest::height_of(expected.bitmap));
            Frame frame(width, height);
            ASSERT_EQ(frame.draw(page.bitmap()), Ok);
            const double scale = double(width) / 1400;
            for (const Stroke& stroke : strokes()) {
                const unsigned ours =
                    stroke_darkness(stroke, scale, width, height, [&](int x, int y) { return frame.channel(x, y, 1); });
                const unsigned pillows = stroke_darkness(
                    stroke, scale, width, height, [&](int x, int y) { return channel_of(expected.bitmap, x, y, 1); });
                EXPECT_GE(2 * ours, pillows) << std::hex << format << std::dec << " zoom " << zoom
                                             << (stroke.horizontal ? " row " : " column ") << stroke.at;
                EXPECT_GE(pillows, 15u) << "zoom " << zoom << " stroke at " << stroke.at;
            }
        }
    }
}

TEST_F(PrefilteredDrawing, APhotographIsWithinTwoLevelsOfPillowOnAverage) {
    for (PixelFormat format : source_formats) {
        Page page("resize_photo.png", format);
        ASSERT_EQ(page.file.status, Ok);
        for (int zoom : {15, 27, 50}) {
            Loaded expected("resize_photo_" + std::to_string(zoom) + ".png");
            ASSERT_EQ(expected.status, Ok);
            const int width = static_cast<int>(vcptest::width_of(expected.bitmap));
            const int height = static_cast<int>(vcptest::height_of(expected.bitmap));
            Frame frame(width, height);
            ASSERT_EQ(frame.draw(page.bitmap()), Ok);
            double total = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const unsigned reference = vcptest::pixel_rgb(expected.bitmap, x, y);
                    for (int c = 0; c < 3; ++c)
                        total += std::abs(static_cast<int>(frame.channel(x, y, c)) -
                                          static_cast<int>((reference >> (8 * c)) & 0xff));
                    EXPECT_EQ(frame.pixels[std::size_t(y) * width + x] >> 24, 0xffu);
                }
            const double mean = total / (3.0 * width * height);
            EXPECT_LE(mean, 2.0) << std::hex << format << std::dec << " zoom " << zoom;
            RecordProperty("mean_error_" + std::to_string(format & 0xff) + "_zoom_" + std::to_string(zoom),
                           std::to_string(mean));
        }
    }
}

// The photograph and the strokes at the fit zooms, drawn part off the frame's edges so that the draw is
// clipped, on one thread and on several: the same bytes.
TEST_F(PrefilteredDrawing, OneThreadAndManyDrawTheSameBytes) {
    for (const char* name : {"resize_photo.png", "resize_strokes.png"}) {
        Loaded page(name);
        ASSERT_EQ(page.status, Ok);
        const int width = static_cast<int>(vcptest::width_of(page.bitmap));
        const int height = static_cast<int>(vcptest::height_of(page.bitmap));
        for (int zoom : {15, 27, 50}) {
            std::vector<std::uint32_t> first;
            for (std::size_t threads : {1, 3, 8}) {
                vcplatform::seam::set_pool_threads(threads);
                Frame frame(width * zoom / 150, height * zoom / 120);
                GdipSetInterpolationMode(frame.graphics, InterpolationModeHighQualityBilinear);
                ASSERT_EQ(
                    GdipDrawImageRectI(frame.graphics, page.bitmap, -7, 5, width * zoom / 100, height * zoom / 100),
                    Ok);
                if (first.empty())
                    first = frame.pixels;
                else
                    EXPECT_EQ(frame.pixels, first) << name << " zoom " << zoom << " threads " << threads;
            }
        }
    }
}

// A shrink onto a 24-bit bitmap (as a page fitted while it is taken in is drawn) has the colours of the same
// shrink onto a 32-bit one, and a 32-bit opaque source (as a decoder's section pixels are) those of the 24-bit
// page: clipped at the frame's edges, on one thread and on several.
TEST_F(PrefilteredDrawing, AShrinkHasTheSameColoursWhateverTheOpaqueFormatsOfSourceAndTarget) {
    Page packed_page("resize_photo.png", PixelFormat24bppRGB), whole_page("resize_photo.png", PixelFormat32bppRGB);
    ASSERT_EQ(packed_page.file.status, Ok);
    const int width = static_cast<int>(vcptest::width_of(packed_page.file.bitmap));
    const int height = static_cast<int>(vcptest::height_of(packed_page.file.bitmap));
    // Cut at the frame's left and bottom, and at its top and right with the first columns left out.
    const struct { int x, y; } places[] = {{-7, 5}, {7, -5}};
    for (const auto& at : places)
        for (int zoom : {15, 27, 50}) {
            const int to_width = width * zoom / 150, to_height = height * zoom / 120;
            const int drawn_width = width * zoom / 100, drawn_height = height * zoom / 100;
            Frame reference(to_width, to_height);
            GdipSetInterpolationMode(reference.graphics, InterpolationModeHighQualityBilinear);
            ASSERT_EQ(
                GdipDrawImageRectI(reference.graphics, packed_page.bitmap(), at.x, at.y, drawn_width, drawn_height),
                Ok);
            for (const Page* page : {&packed_page, &whole_page})
                for (std::size_t threads : {1, 8}) {
                    SCOPED_TRACE("at " + std::to_string(at.x) + ", " + std::to_string(at.y) + ", zoom " +
                                 std::to_string(zoom) + ", threads " + std::to_string(threads));
                    vcplatform::seam::set_pool_threads(threads);
                    Frame onto_whole(to_width, to_height);
                    GdipSetInterpolationMode(onto_whole.graphics, InterpolationModeHighQualityBilinear);
                    ASSERT_EQ(
                        GdipDrawImageRectI(onto_whole.graphics, page->bitmap(), at.x, at.y, drawn_width, drawn_height),
                        Ok);
                    EXPECT_EQ(onto_whole.pixels, reference.pixels);
                    const int stride = (3 * to_width + 3) / 4 * 4;
                    std::vector<BYTE> packed(std::size_t(stride) * to_height);
                    GpBitmap* target = nullptr;
                    GpGraphics* graphics = nullptr;
                    ASSERT_EQ(GdipCreateBitmapFromScan0(to_width, to_height, stride, PixelFormat24bppRGB, packed.data(),
                                                        &target),
                              Ok);
                    ASSERT_EQ(GdipGetImageGraphicsContext(target, &graphics), Ok);
                    GdipSetInterpolationMode(graphics, InterpolationModeHighQualityBilinear);
                    EXPECT_EQ(GdipDrawImageRectI(graphics, page->bitmap(), at.x, at.y, drawn_width, drawn_height), Ok);
                    GdipDeleteGraphics(graphics);
                    GdipDisposeImage(target);
                    int differing = 0;
                    for (int y = 0; y < to_height; ++y)
                        for (int x = 0; x < to_width; ++x)
                            for (int c = 0; c < 3; ++c)
                                differing += packed[std::size_t(y) * stride + 3 * x + c] != reference.channel(x, y, c);
                    EXPECT_EQ(differing, 0) << "onto 24 bits";
                }
        }
}

// Magnifications keep the bilinear draw: with the prefilter asked for, a page drawn at twice its size gives
// what the default mode gives.
TEST_F(PrefilteredDrawing, MagnificationsDrawAsTheBilinearModeDoes) {
    Loaded page("resize_photo.png");
    ASSERT_EQ(page.status, Ok);
    Frame bilinear(960, 640), prefiltered(960, 640);
    ASSERT_EQ(bilinear.draw(page.bitmap, InterpolationModeBilinear), Ok);
    ASSERT_EQ(prefiltered.draw(page.bitmap), Ok);
    EXPECT_EQ(prefiltered.pixels, bilinear.pixels);
}

// A flat page stays exactly its colour at any shrink, down to a single pixel, whatever its size: the
// weights of every destination pixel add up to one.
TEST_F(PrefilteredDrawing, AFlatPageKeepsItsColourExactlyAtEveryShrink) {
    const struct {
        UINT width, height;
        int to_width, to_height;
    } cases[] = {{2, 3, 1, 1},       {2, 3, 1, 2},     {997, 661, 150, 99},
                 {997, 661, 30, 20}, {997, 661, 1, 1}, {1201, 901, 1201, 3}};
    for (const auto& c : cases) {
        vcptest::Picture24 page(c.width, c.height, [](UINT, UINT) { return 0xc86432u; });
        ASSERT_EQ(page.status(), Ok);
        Frame frame(c.to_width, c.to_height);
        ASSERT_EQ(frame.draw(page.bitmap()), Ok);
        for (std::uint32_t pixel : frame.pixels)
            EXPECT_EQ(pixel, 0xffc86432u)
                << c.width << " x " << c.height << " into " << c.to_width << " x " << c.to_height;
    }
}

// A shrink drawn mirrored, into a rectangle of negative width and height, is the plain shrink turned half
// round.
TEST_F(PrefilteredDrawing, AMirroredShrinkIsThePlainShrinkTurned) {
    Loaded page("resize_photo.png");
    ASSERT_EQ(page.status, Ok);
    Frame plain(130, 86), mirrored(130, 86);
    ASSERT_EQ(plain.draw(page.bitmap), Ok);
    GdipSetInterpolationMode(mirrored.graphics, InterpolationModeHighQualityBilinear);
    ASSERT_EQ(GdipDrawImageRectI(mirrored.graphics, page.bitmap, 130, 86, -130, -86), Ok);
    for (int y = 0; y < 86; ++y)
        for (int x = 0; x < 130; ++x)
            ASSERT_EQ(mirrored.pixels[std::size_t(y) * 130 + x], plain.pixels[std::size_t(85 - y) * 130 + (129 - x)])
                << x << ", " << y;
}

}  // namespace
