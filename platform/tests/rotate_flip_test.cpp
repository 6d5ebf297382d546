#include <gtest/gtest.h>
#include <vcplatform_seam.h>

#include <cstring>
#include <string>
#include <vector>

#include "picture_support.h"

namespace {

using namespace Gdiplus;
using vcptest::GdiplusRunning;
using vcptest::height_of;
using vcptest::Picture24;
using vcptest::pixel_rgb;
using vcptest::width_of;

class RotateFlip : public GdiplusRunning {};

// The 3 x 2 picture   a b c   with a = 1, b = 2, ... f = 6.
//                     d e f
unsigned letters(UINT x, UINT y) { return 1 + x + 3 * y; }

struct TurnCase {
    RotateFlipType type;
    UINT width, height;
    const char* rows;  // the turned picture, top row first
};

const TurnCase turn_cases[] = {
    {RotateNoneFlipNone, 3, 2, "abc def"}, {Rotate90FlipNone, 2, 3, "da eb fc"}, {Rotate180FlipNone, 3, 2, "fed cba"},
    {Rotate270FlipNone, 2, 3, "cf be ad"}, {RotateNoneFlipX, 3, 2, "cba fed"},   {Rotate90FlipX, 2, 3, "ad be cf"},
    {Rotate180FlipX, 3, 2, "def abc"},     {Rotate270FlipX, 2, 3, "fc eb da"},
};

std::string picture_letters(GpBitmap* bitmap) {
    std::string out;
    for (UINT y = 0; y < height_of(bitmap); ++y) {
        if (y) out += ' ';
        for (UINT x = 0; x < width_of(bitmap); ++x) out += static_cast<char>('a' - 1 + pixel_rgb(bitmap, x, y));
    }
    return out;
}

TEST_F(RotateFlip, EveryTypePlacesEveryPixelWhereGdiplusDefinesIt) {
    for (const TurnCase& c : turn_cases) {
        for (bool bottom_up : {false, true}) {
            Picture24 picture(3, 2, letters, bottom_up);
            ASSERT_EQ(DllExports::GdipImageRotateFlip(picture.bitmap(), c.type), Ok);
            EXPECT_EQ(width_of(picture.bitmap()), c.width);
            EXPECT_EQ(height_of(picture.bitmap()), c.height);
            EXPECT_EQ(picture_letters(picture.bitmap()), c.rows) << "type " << c.type;
        }
    }
}

TEST_F(RotateFlip, TheCallersBitsAreNeverWritten) {
    for (const TurnCase& c : turn_cases) {
        Picture24 picture(3, 2, letters, true);
        const std::vector<BYTE> before = picture.bits();
        ASSERT_EQ(DllExports::GdipImageRotateFlip(picture.bitmap(), c.type), Ok);
        EXPECT_EQ(picture.bits(), before);
    }
}

TEST_F(RotateFlip, QuarterTurnsExchangeTheResolutionAndOtherTypesKeepIt) {
    for (const TurnCase& c : turn_cases) {
        Picture24 picture(3, 2, letters);
        ASSERT_EQ(DllExports::GdipBitmapSetResolution(picture.bitmap(), 300.0f, 150.0f), Ok);
        ASSERT_EQ(DllExports::GdipImageRotateFlip(picture.bitmap(), c.type), Ok);
        REAL x = 0, y = 0;
        DllExports::GdipGetImageHorizontalResolution(picture.bitmap(), &x);
        DllExports::GdipGetImageVerticalResolution(picture.bitmap(), &y);
        const bool quarter = c.width == 2;
        EXPECT_EQ(x, quarter ? 150.0f : 300.0f) << "type " << c.type;
        EXPECT_EQ(y, quarter ? 300.0f : 150.0f) << "type " << c.type;
    }
}

// Where type t puts pixel (x, y) of a w x h picture, read off the 3 x 2 table above: a is (0, 0), c is
// (w - 1, 0) and d is (0, h - 1).
void turned_position(int t, UINT w, UINT h, UINT x, UINT y, UINT& tx, UINT& ty) {
    tx = (t == 0 || t == 6) ? x : (t == 2 || t == 4) ? w - 1 - x : (t == 1 || t == 7) ? h - 1 - y : y;
    ty = (t == 0 || t == 4) ? y : (t == 2 || t == 6) ? h - 1 - y : (t == 1 || t == 5) ? x : w - 1 - x;
}

// A picture larger than the tiles the turn walks in, with odd sizes so the last tiles are partial.
unsigned busy(UINT x, UINT y) { return (x * 7919u + y * 104729u) & 0xffffffu; }

TEST_F(RotateFlip, LargePicturesAcrossTileEdgesTurnExactly) {
    const UINT w = 131, h = 67;
    for (const TurnCase& c : turn_cases) {
        Picture24 picture(w, h, busy, true);
        ASSERT_EQ(DllExports::GdipImageRotateFlip(picture.bitmap(), c.type), Ok);
        const bool swaps = c.width == 2;
        const UINT tw = swaps ? h : w, th = swaps ? w : h;
        ASSERT_EQ(width_of(picture.bitmap()), tw);
        ASSERT_EQ(height_of(picture.bitmap()), th);
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                UINT tx = 0, ty = 0;
                turned_position(c.type, w, h, x, y, tx, ty);
                ASSERT_EQ(pixel_rgb(picture.bitmap(), tx, ty), busy(x, y))
                    << "type " << c.type << " at " << x << ", " << y;
            }
    }
}

// A turned 24-bit picture goes straight into the DIB section, turned on the way. A height that is a
// multiple of 16 makes every row of the section start on a cache line, which the turn streams to.
TEST_F(RotateFlip, ATurnedPictureComesOutTurnedInItsDibSection) {
    for (const UINT h : {67u, 64u})
        for (const TurnCase& c : turn_cases) {
            const UINT w = 131;
            Picture24 picture(w, h, busy, true);
            ASSERT_EQ(DllExports::GdipImageRotateFlip(picture.bitmap(), c.type), Ok);
            HBITMAP section = nullptr;
            ASSERT_EQ(DllExports::GdipCreateHBITMAPFromBitmap(picture.bitmap(), &section, 0xff000000u), Ok);
            DIBSECTION description{};
            ASSERT_EQ(GetObjectA(section, sizeof description, &description), static_cast<int>(sizeof description));
            const bool swaps = c.width == 2;
            const LONG tw = static_cast<LONG>(swaps ? h : w), th = static_cast<LONG>(swaps ? w : h);
            ASSERT_EQ(description.dsBm.bmWidth, tw);
            ASSERT_EQ(description.dsBm.bmHeight, th);
            const auto* bits = static_cast<const BYTE*>(description.dsBm.bmBits);
            for (UINT y = 0; y < h; ++y)
                for (UINT x = 0; x < w; ++x) {
                    UINT tx = 0, ty = 0;
                    turned_position(c.type, w, h, x, y, tx, ty);
                    const BYTE* p = bits + static_cast<std::size_t>(th - 1 - static_cast<LONG>(ty)) * 4 * tw + 4 * tx;
                    const unsigned rgb = p[0] | (p[1] << 8) | (p[2] << 16);
                    ASSERT_EQ(rgb, busy(x, y)) << "type " << c.type << ", height " << h << " at " << x << ", " << y;
                    ASSERT_EQ(p[3], 255);
                }
            DeleteObject(section);
            // The bitmap still shows the turned picture when read afterwards.
            UINT tx = 0, ty = 0;
            turned_position(c.type, w, h, 5, 9, tx, ty);
            EXPECT_EQ(pixel_rgb(picture.bitmap(), tx, ty), busy(5, 9));
        }
}

struct FormatCase {
    PixelFormat format;
    UINT bits;
};

// Every supported pixel size goes through its own path; the turned picture reads back like the original.
TEST_F(RotateFlip, EveryPixelSizeTurns) {
    const FormatCase formats[] = {{PixelFormat1bppIndexed, 1}, {PixelFormat4bppIndexed, 4},
                                  {PixelFormat8bppIndexed, 8}, {PixelFormat16bppRGB565, 16},
                                  {PixelFormat32bppARGB, 32},  {PixelFormat48bppRGB, 48},
                                  {PixelFormat64bppARGB, 64}};
    const UINT w = 77, h = 69;
    for (const FormatCase& f : formats) {
        const UINT stride = ((w * f.bits + 31) / 32) * 4;
        std::vector<BYTE> bits(std::size_t(stride) * h);
        for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<BYTE>(i * 131 + (i >> 7));
        for (int t = 1; t < 8; ++t) {
            GpBitmap* original = nullptr;
            GpBitmap* turned = nullptr;
            ASSERT_EQ(DllExports::GdipCreateBitmapFromScan0(w, h, stride, f.format, bits.data(), &original), Ok);
            ASSERT_EQ(DllExports::GdipCreateBitmapFromScan0(w, h, stride, f.format, bits.data(), &turned), Ok);
            ASSERT_EQ(DllExports::GdipImageRotateFlip(turned, static_cast<RotateFlipType>(t)), Ok);
            const bool swaps = t & 1;
            for (UINT y = 0; y < h; ++y)
                for (UINT x = 0; x < w; ++x) {
                    UINT tx = 0, ty = 0;
                    turned_position(t, w, h, x, y, tx, ty);
                    ARGB want = 0, got = 0;
                    DllExports::GdipBitmapGetPixel(original, x, y, &want);
                    DllExports::GdipBitmapGetPixel(turned, tx, ty, &got);
                    ASSERT_EQ(got, want) << f.bits << " bpp, type " << t << " at " << x << ", " << y;
                }
            EXPECT_EQ(width_of(turned), swaps ? h : w);
            PixelFormat format = 0;
            DllExports::GdipGetImagePixelFormat(turned, &format);
            EXPECT_EQ(format, f.format);
            DllExports::GdipDisposeImage(original);
            DllExports::GdipDisposeImage(turned);
        }
    }
}

// Bottom-up rows of whole-byte pixels, every byte its own, large enough for the pool to share the turn.
struct PoolPicture {
    UINT width, height;
    PixelFormat format;
    UINT bytes_per_pixel;
    INT stride;
    std::vector<BYTE> bits;

    PoolPicture(UINT w, UINT h, PixelFormat pixel_format)
        : width(w),
          height(h),
          format(pixel_format),
          bytes_per_pixel(GetPixelFormatSize(pixel_format) / 8),
          stride(static_cast<INT>((w * bytes_per_pixel + 3) & ~3u)) {
        bits.resize(std::size_t(stride) * h);
        for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<BYTE>(i * 131 + (i >> 9) + (i >> 17));
    }
    const BYTE* pixel(UINT x, UINT y) const {
        return bits.data() + std::size_t(height - 1 - y) * static_cast<std::size_t>(stride) + x * bytes_per_pixel;
    }
    // The same picture with every byte inverted.
    PoolPicture inverted() const {
        PoolPicture other = *this;
        for (BYTE& b : other.bits) b = static_cast<BYTE>(~b);
        return other;
    }
};

// The 32-bit bottom-up section of a bitmap turned by type: made from the turned bitmap read once first
// (the turned pixels kept in the bitmap), or with the turn made on the way into the section.
std::vector<BYTE> turned_section(PoolPicture& picture, int type, bool settled_first) {
    GpBitmap* bitmap = nullptr;
    BYTE* last_row = picture.bits.data() + std::size_t(picture.height - 1) * static_cast<std::size_t>(picture.stride);
    EXPECT_EQ(DllExports::GdipCreateBitmapFromScan0(static_cast<INT>(picture.width), static_cast<INT>(picture.height),
                                                    -picture.stride, picture.format, last_row, &bitmap),
              Ok);
    EXPECT_EQ(DllExports::GdipImageRotateFlip(bitmap, static_cast<RotateFlipType>(type)), Ok);
    if (settled_first) {
        ARGB ignored = 0;
        EXPECT_EQ(DllExports::GdipBitmapGetPixel(bitmap, 0, 0, &ignored), Ok);
    }
    HBITMAP section = nullptr;
    EXPECT_EQ(DllExports::GdipCreateHBITMAPFromBitmap(bitmap, &section, 0xff000000u), Ok);
    DIBSECTION description{};
    std::vector<BYTE> bytes;
    if (GetObjectA(section, sizeof description, &description) == static_cast<int>(sizeof description)) {
        const auto* start = static_cast<const BYTE*>(description.dsBm.bmBits);
        bytes.assign(start, start + std::size_t(4) * description.dsBm.bmWidth * description.dsBm.bmHeight);
    }
    DeleteObject(section);
    DllExports::GdipDisposeImage(bitmap);
    return bytes;
}

// What that section must hold: each source pixel where the type puts it, as blue, green and red bytes of
// an opaque pixel. Empty for formats whose reading is more than a choice of bytes.
std::vector<BYTE> expected_section(const PoolPicture& picture, int type) {
    // Which source bytes give blue, green and red: the grey of the default palette, or the colour's own
    // bytes (the high bytes of 16-bit channels).
    const int* picks = nullptr;
    static const int grey[3] = {0, 0, 0}, colour[3] = {0, 1, 2}, wide[3] = {1, 3, 5};
    if (picture.format == PixelFormat8bppIndexed) picks = grey;
    if (picture.format == PixelFormat24bppRGB || picture.format == PixelFormat32bppRGB) picks = colour;
    if (picture.format == PixelFormat48bppRGB) picks = wide;
    if (!picks) return {};
    const UINT w = picture.width, h = picture.height;
    const UINT tw = (type & 1) ? h : w, th = (type & 1) ? w : h;
    std::vector<BYTE> bytes(std::size_t(4) * tw * th);
    for (UINT y = 0; y < h; ++y)
        for (UINT x = 0; x < w; ++x) {
            UINT tx = 0, ty = 0;
            turned_position(type, w, h, x, y, tx, ty);
            BYTE* to = bytes.data() + 4 * (std::size_t(th - 1 - ty) * tw + tx);
            for (int c = 0; c < 3; ++c) to[c] = picture.pixel(x, y)[picks[c]];
            to[3] = 255;
        }
    return bytes;
}

class RotateFlipOnThePool : public GdiplusRunning {
protected:
    void TearDown() override {
        vcplatform::seam::set_pool_threads(0);
        GdiplusRunning::TearDown();
    }
};

// Pages are turned by the pool in bands; the bytes are the same for one thread and for many, on every
// road: 3 and 4-byte pixels turned in the bitmap, and 3-byte pixels turned into the section. A height of
// whole cache lines of 32-bit pixels takes the streamed road. The turn on many threads follows one of the
// inverted picture on one thread, so that memory it reuses holds anything but what it should write.
TEST_F(RotateFlipOnThePool, OneThreadAndManyTurnToTheSameBytes) {
    struct Road {
        PixelFormat format;
        bool settled_first;
        UINT height;
    };
    const Road roads[] = {{PixelFormat24bppRGB, true, 421},
                          {PixelFormat32bppRGB, true, 421},
                          {PixelFormat32bppRGB, true, 432},
                          {PixelFormat24bppRGB, false, 421},
                          {PixelFormat24bppRGB, false, 432}};
    for (const Road& road : roads) {
        PoolPicture picture(640, road.height, road.format);
        PoolPicture decoy = picture.inverted();
        for (int type = 1; type < 8; ++type) {
            const std::vector<BYTE> expected = expected_section(picture, type);
            for (const std::size_t threads : {std::size_t(1), std::size_t(7)}) {
                vcplatform::seam::set_pool_threads(1);
                if (threads > 1) turned_section(decoy, type, road.settled_first);
                vcplatform::seam::set_pool_threads(threads);
                EXPECT_TRUE(turned_section(picture, type, road.settled_first) == expected)
                    << picture.bytes_per_pixel << "-byte pixels, "
                    << (road.settled_first ? "settled" : "into the section") << ", height " << road.height << ", type "
                    << type << ", " << threads << " threads";
            }
        }
    }
}

// The other whole-byte sizes take the same bands, one pixel at a time: a turn each way with the axes
// exchanged, and mirrored and plain rows with them kept. Where the section's pixels are a choice of the
// source's bytes they are checked too.
TEST_F(RotateFlipOnThePool, EveryPixelSizeTurnsToTheSameBytesOnOneThreadAndMany) {
    for (const PixelFormat format :
         {PixelFormat8bppIndexed, PixelFormat16bppRGB565, PixelFormat48bppRGB, PixelFormat64bppARGB}) {
        PoolPicture picture(640, 421, format);
        PoolPicture decoy = picture.inverted();
        for (const int type : {1, 3, 2, 6}) {
            const std::vector<BYTE> expected = expected_section(picture, type);
            vcplatform::seam::set_pool_threads(1);
            const std::vector<BYTE> one = turned_section(picture, type, true);
            EXPECT_FALSE(one.empty());
            EXPECT_TRUE(expected.empty() || one == expected)
                << picture.bytes_per_pixel << "-byte pixels, type " << type;
            turned_section(decoy, type, true);
            vcplatform::seam::set_pool_threads(7);
            const std::vector<BYTE> many = turned_section(picture, type, true);
            EXPECT_TRUE(many == one) << picture.bytes_per_pixel << "-byte pixels, type " << type << ", 7 threads";
            EXPECT_TRUE(expected.empty() || many == expected)
                << picture.bytes_per_pixel << "-byte pixels, type " << type << ", 7 threads";
        }
    }
}

TEST_F(RotateFlip, OwnStorageIsTurnedAgainAndTwoHalfTurnsGiveThePictureBack) {
    Picture24 picture(3, 2, letters);
    ASSERT_EQ(DllExports::GdipImageRotateFlip(picture.bitmap(), Rotate180FlipNone), Ok);
    ASSERT_EQ(DllExports::GdipImageRotateFlip(picture.bitmap(), Rotate180FlipNone), Ok);
    EXPECT_EQ(picture_letters(picture.bitmap()), "abc def");
    ASSERT_EQ(DllExports::GdipImageRotateFlip(picture.bitmap(), Rotate90FlipNone), Ok);
    ASSERT_EQ(DllExports::GdipImageRotateFlip(picture.bitmap(), Rotate270FlipNone), Ok);
    EXPECT_EQ(picture_letters(picture.bitmap()), "abc def");
}

TEST_F(RotateFlip, RefusesUnknownTypesAndHandles) {
    Picture24 picture(3, 2, letters);
    EXPECT_EQ(DllExports::GdipImageRotateFlip(picture.bitmap(), static_cast<RotateFlipType>(8)), InvalidParameter);
    EXPECT_EQ(DllExports::GdipImageRotateFlip(picture.bitmap(), static_cast<RotateFlipType>(-1)), InvalidParameter);
    EXPECT_EQ(DllExports::GdipImageRotateFlip(nullptr, Rotate90FlipNone), InvalidParameter);
    EXPECT_EQ(picture_letters(picture.bitmap()), "abc def");
}

TEST(RotateFlipStopped, AnswersNotInitializedWhileGdiplusIsStopped) {
    EXPECT_EQ(DllExports::GdipImageRotateFlip(nullptr, Rotate90FlipNone), GdiplusNotInitialized);
}

}  // namespace
