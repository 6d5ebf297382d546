// Draws and fills shared out over the worker pool: every byte is the same with one thread and with
// several, and a scaled draw is the byte-for-byte image of one pixman composite of the whole rectangle.
#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "memory_dc.h"
#include "vcplatform/gdi.h"
#include "vcplatform/gdiplus.h"
#include "vcplatform_seam.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Draws and fills run with one thread and again with this many, and their bytes must match.
// Pictures are filled with seeded noise, so each run starts from the same bytes. stand_in_draw and
// pixman_draw take their pictures by value and return the drawn target, which leaves the caller's
// pictures fit for the next run; fill_in_place changes the picture it is given. Where pixman can
// serve as reference, the result is also held against a single composite, and first_difference
// names the first wrong byte.
constexpr std::size_t many_threads = 6;
constexpr int target_width = 515, target_height = 603;

class BandedDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    }
    void TearDown() override {
        // The thread number belongs to the whole process, so it would carry over into the next
        // test. This also runs when an ASSERT has ended the test early.
        vcplatform::seam::set_pool_threads(0);
        GdiplusShutdown(token);
    }
    ULONG_PTR token = 0;
};

using Bytes = std::vector<std::uint8_t>;

// Noise, so that a wrong weight or a shifted sample shows; premultiplied, so that 32-bit pixels are valid
// PARGB.
Bytes noise(std::size_t bytes, unsigned seed, bool premultiplied) {
    // The standard fixes what mt19937 yields for a seed, so a failure comes back with the same
    // bytes on every run.
    std::mt19937 random(seed);
    Bytes out(bytes);
    for (auto& b : out) b = static_cast<std::uint8_t>(random());
    // Byte 3 of each pixel is alpha, and no premultiplied colour may exceed it: the bytes 200, 50,
    // 90, 100 become 100, 50, 90, 100.
    if (premultiplied)
        for (std::size_t i = 0; i + 4 <= bytes; i += 4)
            for (int c = 0; c < 3; ++c) out[i + c] = std::min(out[i + c], out[i + 3]);
    return out;
}

// The picture owns its bytes and top_row points into them, so a copy can be drawn on without
// touching the original, and a bitmap made over a picture must go before the picture does.
// format() takes no notice of device, and pixman_format() none of straight: pixman would read a
// straight picture as premultiplied.
struct Picture {
    int width, height, bytes_per_pixel;
    bool bottom_up;
    Bytes pixels;
    bool device = false;    // a 32-bit DIB section, whose top byte is not alpha
    bool straight = false;  // 32-bit ARGB, drawn through a premultiplied copy
    // Rows are rounded up to a multiple of 4 bytes: 1907 pixels of 3 bytes are 5721, stored as
    // 5724. A 32-bit row needs no padding.
    int row_bytes() const { return (width * bytes_per_pixel + 3) & ~3; }
    // The first row shown, and the step to the next, as GDI+ and pixman address them.
    std::uint8_t* top_row() { return pixels.data() + (bottom_up ? std::size_t(height - 1) * row_bytes() : 0); }
    // A bottom-up picture starts at its last row in memory and steps backwards: with 3 rows of 8
    // bytes, the rows shown begin at bytes 16, 8 and 0.
    int stride() const { return bottom_up ? -row_bytes() : row_bytes(); }
    PixelFormat format() const {
        return bytes_per_pixel == 3 ? PixelFormat24bppRGB : straight ? PixelFormat32bppARGB : PixelFormat32bppPARGB;
    }
    pixman_format_code_t pixman_format() const {
        return bytes_per_pixel == 3 ? PIXMAN_r8g8b8 : device ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8;
    }
};

Picture picture(int width, int height, int bytes_per_pixel, bool bottom_up, unsigned seed) {
    Picture p{width, height, bytes_per_pixel, bottom_up, {}, false, false};
    // Only 32-bit noise is capped by alpha; 24-bit pixels have none. The padding at the end of a
    // row is noise too.
    p.pixels = noise(std::size_t(p.row_bytes()) * height, seed, bytes_per_pixel == 4);
    return p;
}

// Draws source onto a copy of target through the stand-in, with the given number of threads.
Bytes stand_in_draw(Picture source, Picture target, const GpRect& at, std::size_t threads) {
    // The number stays set after the return, so a fill that follows uses the same threads.
    vcplatform::seam::set_pool_threads(threads);
    GpBitmap* from = nullptr;
    GpBitmap* into = nullptr;
    GpGraphics* graphics = nullptr;
    // Both bitmaps lie directly over the bytes of the two parameters, which live until the return.
    // These checks are EXPECT because ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(GdipCreateBitmapFromScan0(source.width, source.height, source.stride(), source.format(), source.top_row(),
                                        &from),
              Ok);
    EXPECT_EQ(GdipCreateBitmapFromScan0(target.width, target.height, target.stride(), target.format(), target.top_row(),
                                        &into),
              Ok);
    EXPECT_EQ(GdipGetImageGraphicsContext(into, &graphics), Ok);
    EXPECT_EQ(GdipDrawImageRectI(graphics, from, at.X, at.Y, at.Width, at.Height), Ok);
    // The graphics goes before the bitmap it draws on, and the bytes are read only after both.
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(into);
    GdipDisposeImage(from);
    return target.pixels;
}

// Runs fill(graphics, brush) with a graphics over the picture's own pixels and a solid brush of `colour`.
template <class Fill>
void fill_in_place(Picture& target, ARGB colour, Fill fill) {
    GpBitmap* into = nullptr;
    GpGraphics* graphics = nullptr;
    GpSolidFill* brush = nullptr;
    // A failed ASSERT leaves this helper only; the calling test is marked failed but runs on.
    ASSERT_EQ(GdipCreateBitmapFromScan0(target.width, target.height, target.stride(), target.format(), target.top_row(),
                                        &into),
              Ok);
    ASSERT_EQ(GdipGetImageGraphicsContext(into, &graphics), Ok);
    ASSERT_EQ(GdipCreateSolidFill(colour, &brush), Ok);
    fill(graphics, brush);
    GdipDeleteBrush(brush);
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(into);
}

// The same draw as one pixman composite of the whole rectangle: each destination pixel's centre mapped
// onto the source's grid, sampled bilinearly with the edges padded (nearest at 1:1), source-over.
Bytes pixman_draw(Picture source, Picture target, const GpRect& at) {
    // Turns an origin and a possibly negative extent into a clipped range with low <= high: origin
    // 500 and extent -470 within 515 give 30 to 500.
    auto span = [](int origin, int extent, int limit, int& low, int& high) {
        low = std::clamp(std::min(origin, origin + extent), 0, limit);
        high = std::clamp(std::max(origin, origin + extent), 0, limit);
    };
    int left, right, top, bottom;
    span(at.X, at.Width, target.width, left, right);
    span(at.Y, at.Height, target.height, top, bottom);
    // Nothing of the rectangle lies on the target, so the expected bytes are the untouched ones.
    if (right <= left || bottom <= top) return target.pixels;
    // pixman takes the stride in bytes, negative for bottom-up, but it must be a multiple of 4,
    // which row_bytes sees to.
    pixman_image_t* from = pixman_image_create_bits(source.pixman_format(), source.width, source.height,
                                                    reinterpret_cast<uint32_t*>(source.top_row()), source.stride());
    pixman_image_t* into = pixman_image_create_bits(target.pixman_format(), target.width, target.height,
                                                    reinterpret_cast<uint32_t*>(target.top_row()), target.stride());
    pixman_f_transform_t m;
    pixman_f_transform_init_identity(&m);
    // The transform leads from destination to source, so a shrinking draw has a scale above 1:
    // 1907 / 515 is about 3.7. A negative width makes the scale negative, which mirrors the draw.
    m.m[0][0] = double(source.width) / at.Width;
    m.m[1][1] = double(source.height) / at.Height;
    // The composite counts from the clipped corner, so the part cut off has to be skipped in the
    // source: with X = -31 and a scale of 129 / 516 = 0.25, sampling starts 31 * 0.25 = 7.75
    // pixels in. pixman itself samples at pixel centres, so no half pixel is added.
    m.m[0][2] = (left - at.X) * m.m[0][0];
    m.m[1][2] = (top - at.Y) * m.m[1][1];
    const bool one_to_one = m.m[0][0] == 1.0 && m.m[1][1] == 1.0;
    pixman_transform_t fixed;
    // Scale and offset are rounded to 16.16 fixed point here, once for the whole rectangle; bands
    // match byte for byte only if they sample at the same rounded places.
    EXPECT_TRUE(pixman_transform_from_pixman_f_transform(&fixed, &m));
    pixman_image_set_transform(from, &fixed);
    pixman_image_set_filter(from, one_to_one ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Bilinear samples at the border reach past the source. Padding repeats the edge pixel there;
    // without it they would mix in transparent black and the edges would fade.
    pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_OVER, from, nullptr, into, 0, 0, 0, 0, left, top, right - left, bottom - top);
    pixman_image_unref(from);
    pixman_image_unref(into);
    return target.pixels;
}

// Where the first byte differs, for a readable failure.
std::string first_difference(const Bytes& actual, const Bytes& expected, const Picture& layout) {
    // Expects both to have the same length, laid out as in layout.
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i]) {
            // Memory rows are turned into rows as shown: in a bottom-up picture 603 rows high,
            // byte 0 belongs to row 602.
            const std::size_t memory_row = i / layout.row_bytes();
            const std::size_t row = layout.bottom_up ? layout.height - 1 - memory_row : memory_row;
            return "row " + std::to_string(row) + ", byte " + std::to_string(i % layout.row_bytes()) + ": " +
                   std::to_string(actual[i]) + " instead of " + std::to_string(expected[i]);
        }
    return "";
}

struct DrawCase {
    const char* name;
    int source_width, source_height, bytes_per_pixel;
    bool bottom_up;
    // A negative Width or Height mirrors the draw, with X or Y then naming the right or bottom
    // edge.
    GpRect at;
};

TEST_F(BandedDrawing, ScaledDrawsAreOnePixmanCompositeWhateverTheThreads) {
    const DrawCase cases[] = {
        {"fit, a 3.7th", 1907, 2233, 3, true, {11, 5, 515, 603}},
        {"fit, an odd rectangle inside", 997, 661, 3, true, {13, 7, 269, 179}},
        {"100%, all but the same size", 515, 601, 3, true, {-1, 2, 514, 600}},
        {"400%", 129, 151, 3, false, {-31, -17, 516, 604}},
        {"400%, top-down, past every edge", 67, 83, 3, false, {-100, -60, 1000, 1200}},
        {"mirrored both ways", 211, 157, 3, true, {500, 590, -470, -570}},
        {"one pixel stretched", 1, 1, 3, false, {3, 4, 500, 590}},
        {"two columns, three rows", 2, 3, 3, true, {-7, 0, 511, 597}},
        {"one to one", 400, 500, 3, true, {-20, -5, 400, 500}},
        {"one to one, top-down, inside", 301, 203, 3, false, {17, 29, 301, 203}},
        {"a sixtieth across, stretched down", 4001, 61, 3, true, {5, 6, 66, 590}},
        {"32-bit, fit", 1201, 1403, 4, true, {9, 3, 323, 377}},
        {"32-bit, 400%", 131, 149, 4, false, {-3, -5, 524, 596}},
        {"32-bit, one to one", 515, 603, 4, true, {0, 0, 515, 603}},
    };
    // One target serves all cases, since each draw works on its own copy.
    const Picture target = picture(target_width, target_height, 4, false, 7);
    unsigned seed = 11;
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The seed goes up with each case, so a case put in the middle changes the noise of those
        // after it.
        const Picture source = picture(c.source_width, c.source_height, c.bytes_per_pixel, c.bottom_up, seed++);
        const Bytes expected = pixman_draw(source, target, c.at);
        const Bytes one = stand_in_draw(source, target, c.at, 1);
        const Bytes many = stand_in_draw(source, target, c.at, many_threads);
        EXPECT_TRUE(one == expected) << "one thread, " << first_difference(one, expected, target);
        // Together with the check above, this ties the threaded draw to pixman as well. The text
        // after << is worked out only when the check fails.
        EXPECT_TRUE(many == one) << many_threads << " threads, " << first_difference(many, one, target);
    }
}

TEST_F(BandedDrawing, FillsWithAlphaAreTheSameWhateverTheThreads) {
    // Large enough that an opaque fill, shared out in coarser bands than a blend, is split too.
    constexpr int width = 1031, height = 997;
    // Rectangle i is filled with colour i, each over the result of those before. They reach past
    // the edges, down a single column, and over as little as 2 x 2 pixels. The second, 1001 x 985,
    // is the one with an opaque colour.
    const GpRect rects[] = {
        {-3, 5, 1100, 17}, {7, 9, 1001, 985}, {100, -40, 1, 1900}, {0, 0, width, height}, {1, 1, 2, 2}};
    const ARGB colours[] = {0x60204080, 0xff102030, 0x01ffffff, 0xfe808080, 0x80ff00ff};
    Bytes results[2];
    for (int run = 0; run < 2; ++run) {
        vcplatform::seam::set_pool_threads(run == 0 ? 1 : many_threads);
        // Made anew from the same seed, so both runs start from equal bytes.
        Picture target = picture(width, height, 4, true, 3);
        // The colour 0 is never drawn: the brush gets its real colour before each fill.
        fill_in_place(target, 0, [&](GpGraphics* graphics, GpSolidFill* brush) {
            for (int i = 0; i < 5; ++i) {
                GdipSetSolidFillColor(brush, colours[i]);
                EXPECT_EQ(GdipFillRectanglesI(graphics, brush, &rects[i], 1), Ok);
            }
        });
        results[run] = target.pixels;
    }
    // The picture made here only tells first_difference the layout; its pixels aren't read.
    EXPECT_TRUE(results[1] == results[0])
        << first_difference(results[1], results[0], picture(width, height, 4, true, 3));
}

TEST_F(BandedDrawing, TheFrameReachesADeviceContextAsOnePixmanComposite) {
    const Picture frame = picture(target_width, target_height, 4, false, 5);
    Picture device = picture(target_width, target_height, 4, true, 9);
    // Makes pixman treat the target as having no alpha, as a device context's section has none.
    device.device = true;
    const GpRect whole(0, 0, target_width, target_height);
    // Source and rectangle are the same size, so pixman samples nearest at 1:1.
    const Bytes expected = pixman_draw(frame, device, whole);
    for (std::size_t threads : {std::size_t(1), many_threads}) {
        vcplatform::seam::set_pool_threads(threads);
        const vchost::MemoryDC dc(target_width, target_height);
        ASSERT_TRUE(dc.ready());
        // Each thread count gets a new section with the same starting bytes, copied as they lie,
        // so the section's rows must run bottom-up as device's do.
        std::memcpy(dc.bits(), device.pixels.data(), device.pixels.size());
        GpGraphics* graphics = nullptr;
        GpBitmap* from = nullptr;
        // top_row needs a picture that isn't const. The bitmap lies over this copy and is disposed
        // of before it goes.
        Picture shown = frame;
        ASSERT_EQ(GdipCreateFromHDC(dc.dc(), &graphics), Ok);
        ASSERT_EQ(GdipCreateBitmapFromScan0(shown.width, shown.height, shown.stride(), shown.format(), shown.top_row(),
                                            &from),
                  Ok);
        EXPECT_EQ(GdipDrawImageI(graphics, from, 0, 0), Ok);
        const Bytes drawn(dc.bits(), dc.bits() + dc.size());
        // All four bytes of each pixel are compared, the top one included.
        EXPECT_TRUE(drawn == expected) << threads << " threads, " << first_difference(drawn, expected, device);
        GdipDisposeImage(from);
        GdipDeleteGraphics(graphics);
    }
}

TEST_F(BandedDrawing, AFrameBitmapStartsTransparentWhateverTheThreadsAndTheMemoryBefore) {
    constexpr int width = 1100, height = 1000;  // several bands of clearing
    for (std::size_t threads : {std::size_t(1), many_threads}) {
        vcplatform::seam::set_pool_threads(threads);
        const vchost::MemoryDC dc(width, height);
        ASSERT_TRUE(dc.ready());
        // The section's top byte isn't alpha, so the noise needs no cap.
        const Bytes underneath = noise(dc.size(), 13, false);
        std::memcpy(dc.bits(), underneath.data(), underneath.size());
        GpGraphics* window = nullptr;
        ASSERT_EQ(GdipCreateFromHDC(dc.dc(), &window), Ok);
        GpSolidFill* brush = nullptr;
        // Opaque, so that a pixel left over from the first frame would cover the noise and show up
        // in the comparison.
        ASSERT_EQ(GdipCreateSolidFill(0xff123456, &brush), Ok);
        // The first frame is painted over and let go, so that the next may be made in the same memory.
        for (int frame = 0; frame < 2; ++frame) {
            GpBitmap* offscreen = nullptr;
            // The second frame is not painted at all: what it holds is what the bitmap was created
            // with.
            ASSERT_EQ(GdipCreateBitmapFromGraphics(width, height, window, &offscreen), Ok);
            if (frame == 0) {
                GpGraphics* painter = nullptr;
                ASSERT_EQ(GdipGetImageGraphicsContext(offscreen, &painter), Ok);
                EXPECT_EQ(GdipFillRectangleI(painter, brush, 0, 0, width, height), Ok);
                GdipDeleteGraphics(painter);
            } else {
                // Transparent black drawn source-over leaves every pixel underneath as it was.
                EXPECT_EQ(GdipDrawImageI(window, offscreen, 0, 0), Ok);
                const Bytes drawn(dc.bits(), dc.bits() + dc.size());
                EXPECT_TRUE(drawn == underneath) << threads << " threads";
            }
            GdipDisposeImage(offscreen);
        }
        GdipDeleteBrush(brush);
        GdipDeleteGraphics(window);
    }
}

TEST_F(BandedDrawing, StraightAlphaBitmapsDrawAndFillTheSameWhateverTheThreads) {
    Picture source = picture(301, 257, 4, false, 17);
    source.straight = true;
    Bytes results[2];
    for (int run = 0; run < 2; ++run) {
        Picture target = picture(target_width, target_height, 4, true, 19);
        target.straight = true;
        const std::size_t threads = run == 0 ? 1 : many_threads;
        // The drawn bytes become the target of the fill below, so one comparison covers both. This
        // test has no pixman reference; it checks only that the thread count makes no difference.
        target.pixels = stand_in_draw(source, target, {-5, 7, 530, 590}, threads);
        fill_in_place(target, 0x70a0b0c0, [](GpGraphics* graphics, GpSolidFill* brush) {
            // The rectangle starts two rows above the picture, so the fill is clipped at the top.
            EXPECT_EQ(GdipFillRectangleI(graphics, brush, 3, -2, 500, 580), Ok);
        });
        results[run] = target.pixels;
    }
    EXPECT_TRUE(results[1] == results[0])
        << first_difference(results[1], results[0], picture(target_width, target_height, 4, true, 19));
}

}  // namespace
