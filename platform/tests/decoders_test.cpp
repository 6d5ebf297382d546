// The stand-in's file decoders, through GdipCreateBitmapFromFile: exact pixels, formats, resolution and frame
// counts of every fixture (tests/data, made by make_fixtures.py, whose pattern is mirrored here), and clean
// failures for missing, unreadable, foreign, truncated and corrupt files.
#include <gtest/gtest.h>
#include <unistd.h>
#include <vcplatform_seam.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "picture_support.h"

namespace {

using namespace Gdiplus;
using vcptest::file_bytes;
using vcptest::fixture;
using vcptest::wide;
using vcptest::write_file;

// ------------------------------------------------------------------------------------------ the pattern

constexpr UINT W = 7, H = 5;
// Every channel value here comes back unchanged after being cut to 5 or 6 bits and widened by
// repeating its top bits, which is why the 16-bit BMP cases can demand a tolerance of 0. For
// instance 0x84 is 132: its top 5 bits are 16, and 16 * 8 + 16 / 4 gives 132 again. A new colour
// must keep this property. The entries carry no alpha; callers add it.
constexpr ARGB PAL16[16] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0x00ffff, 0xff00ff, 0x840021, 0x21e784,
                            0xc6ef42, 0x42f7c6, 0xf7ef63, 0x6bf7f7, 0x6300e7, 0xe7ff63, 0x8ce7ad, 0xade7a5};
// Indexed by the result of upper(): entry 0 where x <= y, entry 1 where x > y.
constexpr ARGB PAL2[2] = {0x210084, 0xf7ef63};
// Holds both ends of the range and values between, so a decoder that drops, inverts or thresholds
// alpha shows up. The 0 entry yields pixels whose colour same_pixel ignores.
constexpr unsigned ALPHAS[5] = {255, 0, 128, 64, 200};
constexpr ARGB opaque = 0xff000000u;

// Steps by 1 along a row, by 3 down a column and by 5 per page, so neighbouring pixels, rows and
// pages get different indices and a flipped, shifted or misplaced picture fails. Pixel (2, 2) has
// index 8 on page 0 and 13 on page 1; (6, 4) gives 18, which wraps to 2.
unsigned index16(UINT x, UINT y, UINT page = 0) { return (x + 3 * y + 5 * page) % 16; }
ARGB colour(UINT x, UINT y, UINT page = 0) { return opaque | PAL16[index16(x, y, page)]; }
// Not symmetric under a flip or a swap of the axes, so a two-colour picture read upside down or
// with its bits reversed does not match.
bool upper(UINT x, UINT y) { return x > y; }
// Runs from 10 at (0, 0) to 10 + 210 + 12 = 232 at (6, 4), within 8 bits. The row term reaches at
// most 12, less than the column step of 35, so all 35 pixels have greys of their own; grey_trns
// depends on that.
unsigned grey(UINT x, UINT y) { return 10 + 35 * x + 3 * y; }
// Depends on the position, not on the colour: (0, 0) gives 255, (1, 0) gives ALPHAS[2] = 128 and
// (0, 1) gives ALPHAS[1] = 0.
unsigned alpha(UINT x, UINT y) { return ALPHAS[(2 * x + y) % 5]; }
ARGB grey_argb(unsigned g, unsigned a = 255) { return (a << 24) | (g << 16) | (g << 8) | g; }
// Replaces the alpha rather than adding to it, as colour() has already set it to 255.
ARGB with_alpha(ARGB c, unsigned a) { return (c & 0xffffffu) | (a << 24); }

using Pixel = std::function<ARGB(UINT x, UINT y)>;

// The lambda is needed: colour() takes a third, defaulted parameter, and a std::function of two
// arguments cannot use a default argument.
const Pixel pattern = [](UINT x, UINT y) { return colour(x, y); };
// The bool from upper() serves as the index, 0 or 1.
const Pixel two_colour = [](UINT x, UINT y) { return opaque | PAL2[upper(x, y)]; };
const Pixel black_white = [](UINT x, UINT y) { return upper(x, y) ? 0xffffffffu : opaque; };
const Pixel grey_ramp = [](UINT x, UINT y) { return grey_argb(grey(x, y)); };
const Pixel pattern_alpha = [](UINT x, UINT y) { return with_alpha(colour(x, y), alpha(x, y)); };

// JPEG fixtures: 24 x 16 pixels of flat 8 x 8 blocks.
const Pixel blocks = [](UINT x, UINT y) { return opaque | PAL16[(x / 8 + 3 * (y / 8)) % 16]; };
// The 3 x 2 blocks get 20, 60 and 100 in the top row and 120, 160 and 200 in the bottom one. The
// steps are far wider than the tolerance of the JPEG case, so swapped blocks cannot pass as
// rounding.
const Pixel grey_blocks = [](UINT x, UINT y) { return grey_argb(20 + 40 * (x / 8) + 100 * (y / 8)); };

// Where the sweeps below write their thousands of short files: in memory where the system has a folder there.
std::filesystem::path memory_folder() {
    // The folder must be writable as well as present; otherwise the system's temporary folder
    // serves, which changes the speed of the sweeps but not what they check.
    return ::access("/dev/shm", W_OK) == 0 ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
}

// ------------------------------------------------------------------------------------------ helpers

class Decoders : public vcptest::GdiplusRunning {
protected:
    // Hands the status back unchecked, so that tests can expect success or a given failure. The
    // converted name is kept in a local because the call receives only a pointer into it.
    static Status load(const std::string& path, GpBitmap** bitmap) {
        std::u16string name = wide(path);
        return DllExports::GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(name.c_str()), bitmap);
    }

    // Loads a file that must fail: the status, with the result left null and no bitmap alive.
    static Status load_failing(const std::string& path) {
        // The number of live images is compared before and after, not with zero, so bitmaps a
        // caller already holds do not matter.
        const std::size_t images = vcplatform::seam::handle_record().images;
        GpBitmap* bitmap = reinterpret_cast<GpBitmap*>(&bitmap);  // not null: the call must clear it
        Status status = load(path, &bitmap);
        EXPECT_EQ(bitmap, nullptr) << path;
        // Reached only when the check above has failed; disposing here keeps one wrong result from
        // also upsetting the image counts of later loads.
        if (bitmap) DllExports::GdipDisposeImage(bitmap);
        EXPECT_EQ(vcplatform::seam::handle_record().images, images) << path;
        // The exact status is left to the caller: some tests name it, while the truncation sweep
        // only requires that it is not Ok.
        return status;
    }
};

// Owns one bitmap for the length of a scope, so a test that leaves early through an ASSERT still
// disposes of it and the image counts of later tests stay right.
struct Loaded {
    GpBitmap* bitmap = nullptr;
    Status status = GenericError;
    // Records the status instead of asserting it, since an ASSERT cannot be used in a constructor.
    // Callers must check status before they use bitmap, which stays null if the call writes
    // nothing.
    explicit Loaded(const std::string& path) {
        std::u16string name = wide(path);
        status = DllExports::GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(name.c_str()), &bitmap);
    }
    ~Loaded() {
        if (bitmap) DllExports::GdipDisposeImage(bitmap);
    }
    // A copy would hold the same pointer, and the bitmap would be disposed of twice.
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
};

// A failed read is recorded as a test failure and then yields 0, which also reads as a fully
// transparent pixel; the test goes on.
ARGB pixel_at(GpBitmap* bitmap, UINT x, UINT y) {
    ARGB argb = 0;
    EXPECT_EQ(DllExports::GdipBitmapGetPixel(bitmap, static_cast<INT>(x), static_cast<INT>(y), &argb), Ok);
    return argb;
}

// Whether two pixels agree: channel by channel within `tolerance`; where both are fully transparent the
// colour does not count.
bool same_pixel(ARGB got, ARGB want, unsigned tolerance) {
    // Needed because many expected pixels with alpha 0 still carry a palette colour, while
    // gif_frame and gif_offset use plain 0 for theirs.
    if ((got >> 24) == 0 && (want >> 24) == 0) return true;
    for (int shift = 0; shift < 32; shift += 8) {
        // The channels become signed before the subtraction; as unsigned values, 3 - 5 would wrap
        // to a huge difference. Shift 0 is blue and shift 24 is alpha, so alpha is held to the
        // same tolerance as the colours.
        int a = static_cast<int>((got >> shift) & 255), b = static_cast<int>((want >> shift) & 255);
        if (static_cast<unsigned>(std::abs(a - b)) > tolerance) return false;
    }
    return true;
}

// Pads to eight digits, so a transparent pixel prints as 00ff0000 rather than ff0000 and its alpha
// can be read off.
std::string hex(ARGB v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

// ------------------------------------------------------------------------------------------ fixtures

constexpr float no_resolution = -1.0f;  // the file's resolution is not asserted

// One fixture and all that its load must report; expect_decoded checks each row. The pixel
// function describes the first frame only, whatever frames says. The last three members have
// defaults, so a row states them only where it differs.
struct Expected {
    const char* file;
    UINT width, height;
    PixelFormat format;
    Pixel pixel;
    unsigned tolerance;
    // Setting dpi_x to no_resolution skips both axes; the 0 that such rows give for dpi_y is then
    // never compared.
    float dpi_x, dpi_y;
    GUID raw_format;
    UINT frames = 1;
    GUID dimension = FrameDimensionPage;
    bool block_interiors = false;  // JPEG: only pixels two or more away from a block's edge are compared
};

// The odd resolutions come from whole pixels per metre times 0.0254: 11811 gives 299.9994 and 5906
// gives 150.0124. The rows that expect 96 are those where the decoder has to fall back on the
// default. The run-length, top-down and bit-field variants must all end in the same pattern as the
// plain ones.
const Expected bmp_cases[] = {
    {"bmp_1bpp.bmp", W, H, PixelFormat1bppIndexed, two_colour, 0, no_resolution, 0, ImageFormatBMP},
    {"bmp_4bpp.bmp", W, H, PixelFormat4bppIndexed, pattern, 0, no_resolution, 0, ImageFormatBMP},
    {"bmp_8bpp.bmp", W, H, PixelFormat8bppIndexed, pattern, 0, no_resolution, 0, ImageFormatBMP},
    {"bmp_4bpp_rle.bmp", W, H, PixelFormat4bppIndexed, pattern, 0, 96, 96, ImageFormatBMP},
    {"bmp_8bpp_rle.bmp", W, H, PixelFormat8bppIndexed, pattern, 0, no_resolution, 0, ImageFormatBMP},
    {"bmp_8bpp_rle_delta.bmp", W, H, PixelFormat8bppIndexed,
     [](UINT x, UINT y) {
         // Top row first: skipped, all 1, skipped, 1 from x = 5 on, 1 up to x = 2.
         const bool set[5] = {false, true, false, x >= 5, x <= 2};
         // Pixels that the run data skips are expected in the colour of entry 0, opaque, not as
         // transparent.
         return opaque | PAL2[set[y] ? 1 : 0];
     },
     0, 96, 96, ImageFormatBMP},
    {"bmp_16bpp_555.bmp", W, H, PixelFormat16bppRGB555, pattern, 0, 96, 96, ImageFormatBMP},
    {"bmp_16bpp_565_v3.bmp", W, H, PixelFormat16bppRGB565, pattern, 0, 96, 96, ImageFormatBMP},
    {"bmp_16bpp_565_v5.bmp", W, H, PixelFormat16bppRGB565, pattern, 0, no_resolution, 0, ImageFormatBMP},
    {"bmp_16bpp_555_v5.bmp", W, H, PixelFormat16bppRGB555, pattern, 0, no_resolution, 0, ImageFormatBMP},
    {"bmp_24bpp_300x150dpi.bmp", W, H, PixelFormat24bppRGB, pattern, 0, 299.9994f, 150.0124f, ImageFormatBMP},
    {"bmp_24bpp_topdown.bmp", W, H, PixelFormat24bppRGB, pattern, 0, 299.9994f, 150.0124f, ImageFormatBMP},
    {"bmp_32bpp.bmp", W, H, PixelFormat32bppRGB, pattern, 0, no_resolution, 0, ImageFormatBMP},
    {"bmp_32bpp_bitfields_v3.bmp", W, H, PixelFormat32bppRGB, pattern, 0, 96, 96, ImageFormatBMP},
    {"bmp_32bpp_v5_alpha.bmp", W, H, PixelFormat32bppARGB, pattern_alpha, 0, no_resolution, 0, ImageFormatBMP},
    {"bmp_32bpp_v4_alpha.bmp", W, H, PixelFormat32bppARGB, pattern_alpha, 0, no_resolution, 0, ImageFormatBMP},
    {"bmp_os2_24bpp.bmp", W, H, PixelFormat24bppRGB, pattern, 0, 96, 96, ImageFormatBMP},
    {"bmp_os2_4bpp.bmp", W, H, PixelFormat4bppIndexed, pattern, 0, 96, 96, ImageFormatBMP},
};

// Transparency here goes by colour, not by place: every pixel that shares the colour of (2, 2),
// index 8, turns transparent. In this pattern that is (2, 2) and also (5, 1), as 5 + 3 = 8.
const Pixel rgb_trns = [](UINT x, UINT y) {
    return colour(x, y) == colour(2, 2) ? with_alpha(colour(x, y), 0) : colour(x, y);
};
// The grey of (3, 1) is 10 + 105 + 3 = 118, which no other pixel has, so exactly one pixel is
// transparent.
const Pixel grey_trns = [](UINT x, UINT y) { return grey_argb(grey(x, y), grey(x, y) == grey(3, 1) ? 0 : 255); };
const Pixel grey_alpha = [](UINT x, UINT y) { return grey_argb(grey(x, y), alpha(x, y)); };
// Alpha follows the palette index instead of the position, unlike pattern_alpha: (6, 0) has index
// 6 and so ALPHAS[1] = 0, where alpha(6, 0) would give 128.
const Pixel palette_trns = [](UINT x, UINT y) { return with_alpha(colour(x, y), ALPHAS[index16(x, y) % 5]); };

// The expected formats show how the decoder narrows: 16-bit samples come out as 8-bit ones, and a
// transparent colour turns an RGB picture into 32-bit ARGB, while grey and palette pictures stay
// indexed and carry their alpha in the palette. Resolutions are pixels per metre times 0.0254, so
// 3760 gives 95.504.
const Expected png_cases[] = {
    {"png_rgb_300x150dpi.png", W, H, PixelFormat24bppRGB, pattern, 0, 299.9994f, 150.0124f, ImageFormatPNG},
    {"png_rgb_nophys.png", W, H, PixelFormat24bppRGB, pattern, 0, 96, 96, ImageFormatPNG},
    {"png_rgb_phys_aspect.png", W, H, PixelFormat24bppRGB, pattern, 0, 96, 96, ImageFormatPNG},
    {"png_rgb_3760x3756ppm.png", W, H, PixelFormat24bppRGB, pattern, 0, 95.504f, 95.4024f, ImageFormatPNG},
    {"png_rgb_interlaced.png", W, H, PixelFormat24bppRGB, pattern, 0, no_resolution, 0, ImageFormatPNG},
    {"png_rgb_trns.png", W, H, PixelFormat32bppARGB, rgb_trns, 0, 96, 96, ImageFormatPNG},
    {"png_rgb16.png", W, H, PixelFormat24bppRGB, pattern, 0, no_resolution, 0, ImageFormatPNG},
    {"png_rgba16.png", W, H, PixelFormat32bppARGB, pattern_alpha, 0, no_resolution, 0, ImageFormatPNG},
    {"png_rgba.png", W, H, PixelFormat32bppARGB, pattern_alpha, 0, 96, 96, ImageFormatPNG},
    {"png_grey.png", W, H, PixelFormat8bppIndexed, grey_ramp, 0, 96, 96, ImageFormatPNG},
    {"png_grey16.png", W, H, PixelFormat8bppIndexed, grey_ramp, 0, 96, 96, ImageFormatPNG},
    {"png_grey1.png", W, H, PixelFormat1bppIndexed, black_white, 0, 96, 96, ImageFormatPNG},
    {"png_grey_alpha.png", W, H, PixelFormat32bppARGB, grey_alpha, 0, 96, 96, ImageFormatPNG},
    {"png_grey_trns.png", W, H, PixelFormat8bppIndexed, grey_trns, 0, 96, 96, ImageFormatPNG},
    {"png_palette8.png", W, H, PixelFormat8bppIndexed, pattern, 0, 96, 96, ImageFormatPNG},
    {"png_palette4.png", W, H, PixelFormat4bppIndexed, pattern, 0, 96, 96, ImageFormatPNG},
    {"png_palette_trns.png", W, H, PixelFormat8bppIndexed, palette_trns, 0, 96, 96, ImageFormatPNG},
};

// Three blocks across and two down. JPEG codes 8 x 8 blocks, so a flat block loses little and the
// expected colours can be worked out without a decoder.
constexpr UINT JW = 24, JH = 16;
// The tolerances allow for the loss of JPEG coding and colour conversion, with more room for the
// CMYK, YCCK and progressive files than for the plain RGB ones. Each row sets block_interiors,
// which forces it to spell out the defaults before it. A density of 118 dots per centimetre gives
// 118 * 2.54 = 299.72.
const Expected jpeg_cases[] = {
    {"jpeg_rgb_300x150dpi.jpg", JW, JH, PixelFormat24bppRGB, blocks, 8, 300, 150, ImageFormatJPEG, 1,
     FrameDimensionPage, true},
    {"jpeg_rgb_420_progressive.jpg", JW, JH, PixelFormat24bppRGB, blocks, 12, 96, 96, ImageFormatJPEG, 1,
     FrameDimensionPage, true},
    {"jpeg_rgb_dpcm.jpg", JW, JH, PixelFormat24bppRGB, blocks, 8, 299.72f, 299.72f, ImageFormatJPEG, 1,
     FrameDimensionPage, true},
    {"jpeg_grey.jpg", JW, JH, PixelFormat8bppIndexed, grey_blocks, 4, 96, 96, ImageFormatJPEG, 1, FrameDimensionPage,
     true},
    {"jpeg_cmyk.jpg", JW, JH, PixelFormat24bppRGB, blocks, 12, 96, 96, ImageFormatJPEG, 1, FrameDimensionPage, true},
    {"jpeg_ycck.jpg", JW, JH, PixelFormat24bppRGB, blocks, 12, no_resolution, 0, ImageFormatJPEG, 1, FrameDimensionPage,
     true},
};

// Only the first page's pixels are compared; of the later pages just the number is checked here.
// The rows with a tolerance of 1 are the 16-bit and CMYK pictures, which come out as 32-bit RGB.
// Resolutions per centimetre are multiplied by 2.54, so 118.11 gives 299.9994.
const Expected tiff_cases[] = {
    {"tiff_3pages_strips.tif", W, H, PixelFormat24bppRGB, pattern, 0, 96, 96, ImageFormatTIFF, 3},
    // 8-bit RGB in tiles is read into section pixels as in strips, and reports the same format.
    {"tiff_3pages_tiles.tif", W, H, PixelFormat24bppRGB, pattern, 0, 96, 96, ImageFormatTIFF, 3},
    {"tiff_3pages_bigtiff.tif", W, H, PixelFormat24bppRGB, pattern, 0, 96, 96, ImageFormatTIFF, 3},
    {"tiff_rgb_300x150dpi.tif", W, H, PixelFormat24bppRGB, pattern, 0, 300, 150, ImageFormatTIFF},
    {"tiff_rgb_95_5x95_4dpi.tif", W, H, PixelFormat24bppRGB, pattern, 0, 95.5f, 95.4f, ImageFormatTIFF},
    {"tiff_rgb_cm.tif", W, H, PixelFormat24bppRGB, pattern, 0, 299.9994f, 149.9997f, ImageFormatTIFF},
    {"tiff_rgb_nores.tif", W, H, PixelFormat24bppRGB, pattern, 0, 96, 96, ImageFormatTIFF},
    {"tiff_rgb_deflate.tif", W, H, PixelFormat24bppRGB, pattern, 0, no_resolution, 0, ImageFormatTIFF},
    // libtiff's RGBA interface rounds 16-bit samples to 8 bits.
    {"tiff_rgb16.tif", W, H, PixelFormat32bppRGB, pattern, 1, no_resolution, 0, ImageFormatTIFF},
    {"tiff_rgba.tif", W, H, PixelFormat32bppARGB, pattern_alpha, 0, no_resolution, 0, ImageFormatTIFF},
    {"tiff_grey.tif", W, H, PixelFormat8bppIndexed, grey_ramp, 0, no_resolution, 0, ImageFormatTIFF},
    {"tiff_palette.tif", W, H, PixelFormat8bppIndexed, pattern, 0, no_resolution, 0, ImageFormatTIFF},
    {"tiff_bilevel_g4.tif", W, H, PixelFormat1bppIndexed, black_white, 0, no_resolution, 0, ImageFormatTIFF},
    {"tiff_cmyk.tif", JW, JH, PixelFormat32bppRGB, blocks, 1, no_resolution, 0, ImageFormatTIFF},
};

// Holes lie on the diagonals where x + y leaves 3 when divided by 4, starting with (3, 0) and (0,
// 3).
const Pixel gif_frame = [](UINT x, UINT y) { return (x + y) % 4 == 3 ? 0u : colour(x, y); };
// The frame lies at (2, 1) on a larger screen and covers x from 2 to 8 and y from 1 to 5; the rest
// of the screen stays transparent. The bounds are tested first, so the unsigned subtractions
// cannot wrap.
const Pixel gif_offset = [](UINT x, UINT y) {
    return x >= 2 && x < 2 + W && y >= 1 && y < 1 + H ? colour(x - 2, y - 1) : 0u;
};
// Each GIF reports 32-bit ARGB, even one without holes, and counts its frames along the time
// dimension even when it has only one. The size expected is that of the screen, not of the frame:
// gif_offset.gif is 10 x 8 around a 7 x 5 frame.
const Expected gif_cases[] = {
    {"gif_animated.gif", W, H, PixelFormat32bppARGB, gif_frame, 0, 96, 96, ImageFormatGIF, 3, FrameDimensionTime},
    {"gif_single.gif", W, H, PixelFormat32bppARGB, pattern, 0, 96, 96, ImageFormatGIF, 1, FrameDimensionTime},
    {"gif_interlaced.gif", W, H, PixelFormat32bppARGB, pattern, 0, 96, 96, ImageFormatGIF, 1, FrameDimensionTime},
    {"gif_offset.gif", 10, 8, PixelFormat32bppARGB, gif_offset, 0, 96, 96, ImageFormatGIF, 1, FrameDimensionTime},
};

// Loads one fixture and compares size, format, pixels, resolution and frames. An ASSERT in here
// leaves only this function, so the calling loop still goes on to the next row, and the trace
// names the file that failed.
void expect_decoded(const Expected& e) {
    SCOPED_TRACE(e.file);
    Loaded loaded(fixture(e.file));
    ASSERT_EQ(loaded.status, Ok);
    ASSERT_NE(loaded.bitmap, nullptr);
    GpBitmap* bitmap = loaded.bitmap;
    EXPECT_EQ(vcptest::width_of(bitmap), e.width);
    EXPECT_EQ(vcptest::height_of(bitmap), e.height);
    PixelFormat format = 0;
    EXPECT_EQ(DllExports::GdipGetImagePixelFormat(bitmap, &format), Ok);
    EXPECT_EQ(format, e.format) << std::hex << format;
    GUID raw{};
    EXPECT_EQ(DllExports::GdipGetImageRawFormat(bitmap, &raw), Ok);
    EXPECT_TRUE(raw == e.raw_format);

    // Counts mismatches so that at most five are reported. The count rises only for a wrong pixel,
    // because && evaluates its right side only then; a wholly wrong picture still fails, without a
    // message for each pixel.
    int wrong = 0;
    for (UINT y = 0; y < e.height; ++y) {
        for (UINT x = 0; x < e.width; ++x) {
            // Keeps columns and rows 2 to 5 of each 8 x 8 block, 16 of its 64 pixels. Near the
            // edges, smoothing of reduced colour samples can mix in the neighbouring block's
            // colour.
            if (e.block_interiors && (x % 8 < 2 || x % 8 > 5 || y % 8 < 2 || y % 8 > 5)) continue;
            const ARGB got = pixel_at(bitmap, x, y), want = e.pixel(x, y);
            if (!same_pixel(got, want, e.tolerance) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << hex(got) << ", want " << hex(want);
        }
    }

    // An exact comparison of floats is right here: the marker is the same constant copied into the
    // row, never a computed value.
    if (e.dpi_x != no_resolution) {
        REAL dpi_x = 0, dpi_y = 0;
        EXPECT_EQ(DllExports::GdipGetImageHorizontalResolution(bitmap, &dpi_x), Ok);
        EXPECT_EQ(DllExports::GdipGetImageVerticalResolution(bitmap, &dpi_y), Ok);
        EXPECT_NEAR(dpi_x, e.dpi_x, 0.001);
        EXPECT_NEAR(dpi_y, e.dpi_y, 0.001);
    }

    UINT count = 0;
    EXPECT_EQ(DllExports::GdipImageGetFrameDimensionsCount(bitmap, &count), Ok);
    // Has to hold before the list is read, as the next call passes room for a single GUID.
    ASSERT_EQ(count, 1u);
    GUID id{};
    EXPECT_EQ(DllExports::GdipImageGetFrameDimensionsList(bitmap, &id, 1), Ok);
    EXPECT_TRUE(id == e.dimension);
    UINT frames = 0;
    // Asks with the expected dimension, since frames are counted along a dimension.
    EXPECT_EQ(DllExports::GdipImageGetFrameCount(bitmap, &e.dimension, &frames), Ok);
    EXPECT_EQ(frames, e.frames);
}

TEST_F(Decoders, BmpVariantsDecodeExactly) {
    for (const Expected& e : bmp_cases) expect_decoded(e);
}

TEST_F(Decoders, PngVariantsDecodeExactly) {
    for (const Expected& e : png_cases) expect_decoded(e);
}

TEST_F(Decoders, JpegVariantsDecodeToTheirBlocks) {
    for (const Expected& e : jpeg_cases) expect_decoded(e);
}

TEST_F(Decoders, TiffVariantsDecodeExactlyWithEveryPageCounted) {
    for (const Expected& e : tiff_cases) expect_decoded(e);
}

// Compares the screen as it looks after the first frame; the three frames of gif_animated.gif are
// counted but not drawn here.
TEST_F(Decoders, GifFirstFramesAreComposedAndFramesCounted) {
    for (const Expected& e : gif_cases) expect_decoded(e);
}

// Each copy gets the extension of another format, or none at all, and must still report the format
// of its bytes.
TEST_F(Decoders, TheDecoderFollowsTheContentNotTheName) {
    vcptest::Scratch scratch;
    const struct {
        const char* fixture;
        const char* misnamed;
        GUID format;
    } cases[] = {{"png_rgb_nophys.png", "page.jpg", ImageFormatPNG},
                 {"jpeg_grey.jpg", "page.bmp", ImageFormatJPEG},
                 {"gif_single.gif", "page.tif", ImageFormatGIF},
                 {"tiff_grey.tif", "page", ImageFormatTIFF},
                 {"bmp_4bpp.bmp", "page.png", ImageFormatBMP}};
    for (const auto& c : cases) {
        write_file(scratch.path(c.misnamed), file_bytes(fixture(c.fixture)));
        Loaded loaded(scratch.path(c.misnamed));
        // An ASSERT, since the next call uses the bitmap.
        ASSERT_EQ(loaded.status, Ok) << c.misnamed;
        GUID raw{};
        EXPECT_EQ(DllExports::GdipGetImageRawFormat(loaded.bitmap, &raw), Ok);
        EXPECT_TRUE(raw == c.format) << c.misnamed;
    }
}

// A single pixel is enough to show that this entry point reaches the same decoder; the variants
// are covered through the plain one.
TEST_F(Decoders, TheIcmTwinDecodesAlike) {
    std::u16string name = wide(fixture("bmp_24bpp_300x150dpi.bmp"));
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(DllExports::GdipCreateBitmapFromFileICM(reinterpret_cast<const WCHAR*>(name.c_str()), &bitmap), Ok);
    EXPECT_EQ(pixel_at(bitmap, 3, 2), colour(3, 2));
    DllExports::GdipDisposeImage(bitmap);
}

// ------------------------------------------------------------------------------------------ failures

TEST_F(Decoders, ContentNoDecoderKnowsIsAnUnknownFormat) {
    vcptest::Scratch scratch;
    write_file(scratch.path("empty.bmp"), "");
    write_file(scratch.path("short.png"), "\x89PN");
    // Starts with the letters BM, the BMP signature, so two matching bytes must not be enough to
    // claim a file.
    write_file(scratch.path("words.bmp"), "BMW cars are not bitmaps, even in a file named .bmp\n");
    // The length is given because the first byte is zero; built from the bare literal, the string
    // would be empty.
    write_file(scratch.path("random.jpg"), std::string("\x00\x01\x02\x03\xfe\xff\x10\x20", 8));
    // A BMP whose compression is an embedded PNG: a variant the decoder does not take.
    std::string embedded = file_bytes(fixture("bmp_24bpp_300x150dpi.bmp"));
    // Byte 30 is the low byte of the compression field, 16 bytes into the info header that follows
    // the 14-byte file header.
    embedded[30] = 5;
    write_file(scratch.path("embedded_png.bmp"), embedded);
    for (const std::string& path :
         {fixture("not_an_image.txt"), scratch.path("empty.bmp"), scratch.path("short.png"), scratch.path("words.bmp"),
          scratch.path("random.jpg"), scratch.path("embedded_png.bmp")})
        EXPECT_EQ(load_failing(path), UnknownImageFormat) << path;
}

// A host can tell a file that is not there from one it may not read, so each cause must keep its
// status. A missing parent folder and an empty name count as not found.
TEST_F(Decoders, MissingAndUnreadableFilesHaveStatusesOfTheirOwn) {
    vcptest::Scratch scratch;
    EXPECT_EQ(load_failing(scratch.path("absent.png")), FileNotFound);
    EXPECT_EQ(load_failing(scratch.path("no_folder/absent.png")), FileNotFound);
    EXPECT_EQ(load_failing(""), FileNotFound);
    // A folder is not a file to read, as on Windows.
    EXPECT_EQ(load_failing(scratch.root_folder()), AccessDenied);
    if (::geteuid() != 0) {  // permissions don't bind the superuser
        write_file(scratch.path("locked.bmp"), file_bytes(fixture("bmp_24bpp_300x150dpi.bmp")));
        ASSERT_EQ(::chmod(scratch.path("locked.bmp").c_str(), 0), 0);
        EXPECT_EQ(load_failing(scratch.path("locked.bmp")), AccessDenied);
    }
}

// Covers a null path, a null place for the result and a name that cannot be converted. After the
// last of these the result must still be null.
TEST_F(Decoders, ArgumentsAreChecked) {
    GpBitmap* bitmap = nullptr;
    EXPECT_EQ(DllExports::GdipCreateBitmapFromFile(nullptr, &bitmap), InvalidParameter);
    std::u16string name = wide(fixture("bmp_1bpp.bmp"));
    EXPECT_EQ(DllExports::GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(name.c_str()), nullptr),
              InvalidParameter);
    // A lone surrogate converts to no file name.
    const WCHAR broken[] = {u'a', 0xd800, u'b', 0};
    EXPECT_EQ(DllExports::GdipCreateBitmapFromFile(broken, &bitmap), FileNotFound);
    EXPECT_EQ(bitmap, nullptr);
}

// Uses TEST, not TEST_F, so the fixture class that the other tests share does not run and GDI+ is
// not started. The file is a good one, so the status can only come from the missing start-up.
TEST(DecodersWithoutGdiplus, AnswerNotInitialized) {
    std::u16string name = wide(fixture("bmp_1bpp.bmp"));
    GpBitmap* bitmap = nullptr;
    EXPECT_EQ(DllExports::GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(name.c_str()), &bitmap),
              GdiplusNotInitialized);
    EXPECT_EQ(bitmap, nullptr);
}

TEST_F(Decoders, TheHostMayDeleteTheFileAtOnce) {
    vcptest::Scratch scratch;
    const std::string path = scratch.path("page.bmp");
    write_file(path, file_bytes(fixture("bmp_24bpp_300x150dpi.bmp")));
    Loaded loaded(path);
    ASSERT_EQ(loaded.status, Ok);
    // The bitmap keeps its pixels.
    ASSERT_EQ(::unlink(path.c_str()), 0);
    // Reads the last pixel of the last row after the name is gone, so a decoder that put off its
    // reading and opened the path again would fail here. Its index is 6 + 12 = 18, which wraps to
    // 2.
    EXPECT_EQ(pixel_at(loaded.bitmap, 6, 4), colour(6, 4));
}

// Fixtures whose every proper prefix must fail, but for `optional` bytes at the end that hold nothing the
// picture needs (the end-of-bitmap code after a run-length picture whose last row is complete).
struct WholeFile {
    const char* name;
    // Cuts that fall within these last bytes are left to the sweep over every fixture, which
    // accepts either outcome.
    std::size_t optional;
};

// Files of several TIFF pages are left out, since a cut in a later page can still leave a whole
// first one. The animated GIF is in: its three frames are read through to count them, so a cut in
// a later frame fails the load as well.
const WholeFile whole_files[] = {
    {"bmp_1bpp.bmp", 0},
    {"bmp_24bpp_300x150dpi.bmp", 0},
    {"bmp_24bpp_topdown.bmp", 0},
    {"bmp_4bpp_rle.bmp", 2},
    {"bmp_8bpp_rle.bmp", 2},
    {"bmp_os2_4bpp.bmp", 0},
    {"bmp_32bpp_v4_alpha.bmp", 0},
    {"png_rgb_300x150dpi.png", 0},
    {"png_rgb_interlaced.png", 0},
    {"png_palette_trns.png", 0},
    {"png_grey16.png", 0},
    {"jpeg_rgb_300x150dpi.jpg", 0},
    {"jpeg_rgb_420_progressive.jpg", 0},
    {"jpeg_cmyk.jpg", 0},
    {"tiff_rgb_300x150dpi.tif", 0},
    {"tiff_rgba.tif", 0},
    {"tiff_bilevel_g4.tif", 0},
    {"gif_animated.gif", 0},
    {"gif_interlaced.gif", 0},
};

TEST_F(Decoders, TruncatedCopiesFailAtEveryLength) {
    vcptest::Scratch scratch(memory_folder());
    for (const WholeFile& whole : whole_files) {
        const std::string bytes = file_bytes(fixture(whole.name));
        // Keeps the unsigned subtraction in the loop's bound from wrapping, and makes sure that an
        // empty fixture cannot pass by testing nothing.
        ASSERT_GT(bytes.size(), whole.optional) << whole.name;
        const std::string path = scratch.path(whole.name);
        for (std::size_t length = 0; length < bytes.size() - whole.optional; ++length) {
            write_file(path, bytes.substr(0, length));
            // Only success is ruled out, because the status depends on where the cut falls: an
            // empty file is an unknown format, while one cut in its pixels is a broken file of a
            // known format. load_failing also checks that no bitmap is left alive.
            EXPECT_NE(load_failing(path), Ok) << whole.name << " cut to " << length << " bytes";
        }
    }
}

// Every decoder fixture cut at every length: no crash, no read past the data (the sanitizers watch), no
// bitmap leaked; a cut that still decodes (a later TIFF page's data, say) gives a whole bitmap.
TEST_F(Decoders, EveryFixtureCutAnywhereFailsCleanlyOrDecodes) {
    vcptest::Scratch scratch(memory_folder());
    const std::string path = scratch.path("cut");
    // These fixtures stand in none of the tables of expected pictures, so they are named here; the
    // tables supply the rest.
    std::vector<std::string> names{"png_huge_claim.png", "ico_bmp_sizes.ico", "ico_bmp32_alpha.ico", "ico_png.ico"};
    // A generic lambda, as the tables are arrays of different lengths and so of different types.
    auto add = [&names](const auto& table) {
        for (const Expected& e : table) names.push_back(e.file);
    };
    add(bmp_cases), add(png_cases), add(jpeg_cases), add(tiff_cases), add(gif_cases);
    for (const std::string& name : names) {
        const std::string bytes = file_bytes(fixture(name));
        // Without this an empty fixture would skip the loop and pass unseen.
        ASSERT_FALSE(bytes.empty()) << name;
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            write_file(path, bytes.substr(0, length));
            // Taken anew for each cut, so a leak is reported at the length that caused it.
            const std::size_t images = vcplatform::seam::handle_record().images;
            GpBitmap* bitmap = nullptr;
            if (load(path, &bitmap) == Ok) {
                ASSERT_NE(bitmap, nullptr);
                EXPECT_GT(vcptest::width_of(bitmap), 0u);
                DllExports::GdipDisposeImage(bitmap);
            } else {
                EXPECT_EQ(bitmap, nullptr) << name << " cut to " << length;
            }
            // Checked on both paths, after the bitmap of a successful load has been disposed of,
            // so the count must be back where it was either way.
            EXPECT_EQ(vcplatform::seam::handle_record().images, images);
        }
    }
}

// A file whose bytes at `offset` (counted from the first `anchor` in it, if one is given) are replaced by
// `patch`, and the status it must give.
struct Corruption {
    // The patch overwrites bytes and never inserts any, so everything behind it keeps its offset.
    const char* what;
    const char* file;
    std::size_t offset;
    std::string patch;
    Status status;
    // The match is the first one in the file, and offset counts from the first byte of the anchor,
    // not from its end. Empty means counting from the start of the file.
    std::string anchor = "";
};

// Writes the low byte first, whatever the byte order of the machine: le32(5000) gives the bytes
// 0x88, 0x13, 0, 0.
std::string le32(std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

// BMP offsets count from the file's start: 10 is where the pixels begin, 18 the width, 22 the
// height, 28 the bits per pixel. Heights are signed, so 0xfffffffb is -5, a top-down picture, and
// INT_MIN has no positive counterpart. JPEG offsets count from the frame marker: height at 5,
// components at 9. Patches with zero bytes need an explicit length, or the string would stop at
// the first zero.
const Corruption corruptions[] = {
    {"BMP width 0", "bmp_24bpp_300x150dpi.bmp", 18, le32(0), GenericError},
    {"BMP negative width", "bmp_24bpp_300x150dpi.bmp", 18, le32(0xfffffff9u), GenericError},
    {"BMP height 0", "bmp_24bpp_300x150dpi.bmp", 22, le32(0), GenericError},
    {"BMP height INT_MIN", "bmp_24bpp_300x150dpi.bmp", 22, le32(0x80000000u), GenericError},
    {"BMP 7 bits per pixel", "bmp_24bpp_300x150dpi.bmp", 28, std::string("\x07\x00", 2), UnknownImageFormat},
    {"BMP pixels beyond the end", "bmp_24bpp_300x150dpi.bmp", 10, le32(5000), GenericError},
    {"BMP pixels inside the header", "bmp_24bpp_300x150dpi.bmp", 10, le32(20), GenericError},
    {"BMP huge width", "bmp_24bpp_300x150dpi.bmp", 18, le32(0x7fffffffu), GenericError},
    {"BMP huge both", "bmp_24bpp_300x150dpi.bmp", 18, le32(0x7fffffffu) + le32(0x7fffffffu), GenericError},
    {"BMP huge top-down", "bmp_24bpp_300x150dpi.bmp", 18, le32(0x10000u) + le32(0x80000001u), GenericError},
    {"BMP RLE top-down", "bmp_8bpp_rle.bmp", 22, le32(0xfffffffbu), GenericError},
    {"BMP RLE with 24 bits", "bmp_8bpp_rle.bmp", 28, std::string("\x18\x00", 2), GenericError},
    {"BMP bit fields with 24 bits", "bmp_16bpp_565_v3.bmp", 28, std::string("\x18\x00", 2), GenericError},
    {"BMP zero mask", "bmp_16bpp_565_v3.bmp", 54, le32(0), GenericError},
    {"PNG IHDR checksum", "png_rgb_300x150dpi.png", 29, "\x5a", GenericError},
    {"PNG width 0", "png_rgb_300x150dpi.png", 16, le32(0), GenericError},
    {"PNG image data", "png_rgb_300x150dpi.png", 8, "\x5a\x5a\x5a", GenericError, "IDAT"},
    {"PNG colour type 5", "png_rgb_300x150dpi.png", 25, "\x05", GenericError},
    {"JPEG height 0", "jpeg_rgb_300x150dpi.jpg", 5, std::string("\0\0", 2), GenericError, "\xff\xc0"},
    {"JPEG lossless frame", "jpeg_rgb_300x150dpi.jpg", 1, "\xc3", GenericError, "\xff\xc0"},
    {"JPEG 5 components", "jpeg_rgb_300x150dpi.jpg", 9, "\x05", GenericError, "\xff\xc0"},
    {"JPEG huge claim", "jpeg_rgb_300x150dpi.jpg", 5, "\xff\xdc\xff\xdc", GenericError, "\xff\xc0"},
    {"TIFF first page beyond the end", "tiff_rgb_300x150dpi.tif", 4, le32(0xffffff00u), GenericError},
    {"TIFF first page 0", "tiff_rgb_300x150dpi.tif", 4, le32(0), GenericError},
    {"TIFF page inside the header", "tiff_rgb_300x150dpi.tif", 4, le32(2), GenericError},
    {"GIF screen width 0", "gif_single.gif", 6, std::string("\0\0", 2), GenericError},
    {"GIF no image", "gif_single.gif", 0, ";", GenericError, ","},
    {"GIF unknown record", "gif_single.gif", 0, "\x7f", GenericError, ","},
};

TEST_F(Decoders, CorruptHeadersFailCleanly) {
    vcptest::Scratch scratch;
    for (const Corruption& c : corruptions) {
        std::string bytes = file_bytes(fixture(c.file));
        const std::size_t base = c.anchor.empty() ? 0 : bytes.find(c.anchor);
        // Comes before the sum below, as adding to npos would wrap to a small offset and patch the
        // wrong place.
        ASSERT_NE(base, std::string::npos) << c.what;
        // Past the end, replace would lengthen the file or throw; this check keeps every patch a
        // pure overwrite, so a fixture made anew with another layout is noticed.
        ASSERT_LE(base + c.offset + c.patch.size(), bytes.size()) << c.what;
        bytes.replace(base + c.offset, c.patch.size(), c.patch);
        const std::string path = scratch.path("corrupt");
        write_file(path, bytes);
        // The status is compared exactly: a damaged file of a known format gives GenericError,
        // while a variant the decoder does not take, such as 7 bits per pixel, gives
        // UnknownImageFormat.
        EXPECT_EQ(load_failing(path), c.status) << c.what;
    }
}

// The claim comes to 65535 * 65535 * 4 bytes, about 17 GB. GenericError, not OutOfMemory, is
// expected, so the answer must not depend on how much memory the machine has.
TEST_F(Decoders, APngClaimingMorePixelsThanItsFileCanHoldFailsBeforeAllocating) {
    // 65535 x 65535 RGBA in 69 bytes: deflate can't expand that far, so the claim is refused at the header.
    EXPECT_EQ(load_failing(fixture("png_huge_claim.png")), GenericError);
}

// A classic little-endian TIFF of `pages` 1 x 1 grey pages sharing one strip; the last page's next-IFD
// offset points back to page `loop_to` when that is given.
std::string tiff_chain(std::uint32_t pages, std::uint32_t loop_to = 0) {
    // One 12-byte entry: tag, type 3 for a 16-bit value, a count of 1, then the value in the first
    // two of its four bytes, as little-endian TIFF requires.
    auto short_entry = [](std::uint16_t tag, std::uint16_t value) {
        return std::string{static_cast<char>(tag), static_cast<char>(tag >> 8), 3, 0} + le32(1) +
               std::string{static_cast<char>(value), static_cast<char>(value >> 8), 0, 0};
    };
    // The same with type 4, a 32-bit value that fills the whole field.
    auto long_entry = [](std::uint16_t tag, std::uint32_t value) {
        return std::string{static_cast<char>(tag), static_cast<char>(tag >> 8), 4, 0} + le32(1) + le32(value);
    };
    // The shared strip lies at offset 8, right behind the header, and the first IFD at 10. An IFD
    // takes 2 + 108 + 4 = 114 bytes, so page n, counted from 0, starts at 10 + 114 * n. Changing
    // the number of entries means changing the 9 both here and in the loop.
    const std::uint32_t strip = 8, first = 10, ifd_bytes = 2 + 9 * 12 + 4;
    // One pixel byte, 0x80, and one byte of padding, which puts the first IFD on an even offset as
    // TIFF asks.
    std::string out = std::string("II*\0", 4) + le32(first) + std::string("\x80\0", 2);
    out.reserve(first + std::size_t(pages) * ifd_bytes);
    for (std::uint32_t page = 0; page < pages; ++page) {
        // Counts pages from 0, but loop_to from 1, so that 0 can mean no loop and end the chain.
        // With two pages, the first links to 10 + 114 = 124, and the second to 10 if loop_to is 1.
        const std::uint32_t next = page + 1 < pages ? first + (page + 1) * ifd_bytes
                                   : loop_to        ? first + (loop_to - 1) * ifd_bytes
                                                    : 0;
        // Entries stand in ascending order of their tags, as TIFF requires. Every page points at
        // the same strip, so a file of many pages stays small and each page looks alike.
        out += std::string("\x09\0", 2) + short_entry(256, 1) + short_entry(257, 1) + short_entry(258, 8) +
               short_entry(259, 1) + short_entry(262, 1) + long_entry(273, strip) + short_entry(277, 1) +
               short_entry(278, 1) + long_entry(279, 1) + le32(next);
    }
    return out;
}

// Asks for the page dimension, so it suits TIFF files; GIF frames are counted by time.
UINT page_count(GpBitmap* bitmap) {
    UINT pages = 0;
    EXPECT_EQ(DllExports::GdipImageGetFrameCount(bitmap, &FrameDimensionPage, &pages), Ok);
    return pages;
}

// More pages than a 16-bit counter can hold, and enough that a search of all earlier pages at each
// step would be slow. The file comes to about 11.4 MB.
TEST_F(Decoders, AHundredThousandPagesAreCounted) {
    vcptest::Scratch scratch(memory_folder());
    write_file(scratch.path("pages.tif"), tiff_chain(100000));
    Loaded loaded(scratch.path("pages.tif"));
    ASSERT_EQ(loaded.status, Ok);
    EXPECT_EQ(page_count(loaded.bitmap), 100000u);
    EXPECT_EQ(pixel_at(loaded.bitmap, 0, 0), grey_argb(0x80));
}

// The links lead back to the first page, into the middle of the chain or, with {1, 1} and {7, 7},
// from the last page to itself. Counting must stop at the first page seen before: {5, 3} visits 1
// to 5, returns to 3 and gives 5.
TEST_F(Decoders, PagesOnALoopingChainAreCountedOnce) {
    vcptest::Scratch scratch(memory_folder());
    struct Case {
        std::uint32_t pages, loop_to;
    } cases[] = {{1, 1}, {2, 1}, {5, 3}, {7, 7}, {64, 2}};
    for (const Case& c : cases) {
        write_file(scratch.path("loop.tif"), tiff_chain(c.pages, c.loop_to));
        Loaded loaded(scratch.path("loop.tif"));
        ASSERT_EQ(loaded.status, Ok) << c.pages << " looping to " << c.loop_to;
        EXPECT_EQ(page_count(loaded.bitmap), c.pages) << c.pages << " looping to " << c.loop_to;
    }
}

// A GIF89a of `frames` 1 x 1 frames of index 1 on a 1 x 1 screen with a two-colour table.
std::string gif_frames(std::uint32_t frames) {
    // The explicit lengths are needed, as the literals contain zero bytes.
    std::string out("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    out += std::string("\x00\x00\x00\xff\x80\x00", 6);  // black, orange
    // Image descriptor at (0, 0), 1 x 1, no local table; LZW with 2-bit codes: clear, 1, end.
    const std::string frame("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x4c\x01\x00", 15);
    // Room for the 19 bytes written so far, 15 for each frame and 1 for the trailer; 100,000
    // frames take 1,500,020 bytes.
    out.reserve(out.size() + std::size_t(frames) * frame.size() + 1);
    for (std::uint32_t i = 0; i < frames; ++i) out += frame;
    return out + ";";
}

TEST_F(Decoders, AGifOfManyFramesCountsThemAll) {
    vcptest::Scratch scratch(memory_folder());
    write_file(scratch.path("frames.gif"), gif_frames(100000));
    Loaded loaded(scratch.path("frames.gif"));
    ASSERT_EQ(loaded.status, Ok);
    UINT frames = 0;
    EXPECT_EQ(DllExports::GdipImageGetFrameCount(loaded.bitmap, &FrameDimensionTime, &frames), Ok);
    EXPECT_EQ(frames, 100000u);
    // Entry 1 of the colour table, made opaque. Every frame paints the same pixel, so this checks
    // that the load gives a picture, not which frame it shows.
    EXPECT_EQ(pixel_at(loaded.bitmap, 0, 0), 0xffff8000u);
}

TEST_F(Decoders, APageChainEndsWhereItLeavesTheFile) {
    vcptest::Scratch scratch(memory_folder());
    const std::string whole = tiff_chain(3);
    // The whole file has 10 + 3 * 114 = 352 bytes, so the last IFD starts at 238. The cuts below
    // are measured from there.
    const std::size_t ifd_bytes = 2 + 9 * 12 + 4, last_ifd = whole.size() - ifd_bytes;
    struct Case {
        const char* what;
        std::string bytes;
        UINT pages;
    } cases[] = {
        {"the last link past the end", whole.substr(0, whole.size() - 4) + le32(0x7ffffff0u), 3},
        {"cut in the last IFD's link", whole.substr(0, whole.size() - 2), 2},
        {"cut in the last IFD's entries", whole.substr(0, last_ifd + 40), 2},
        {"cut before the last IFD", whole.substr(0, last_ifd), 2},
        {"cut in the second IFD", whole.substr(0, last_ifd - ifd_bytes + 1), 1},
    };
    // A page counts only if its IFD is complete, link included: cutting 2 bytes from the last link
    // leaves 2 pages, while a complete IFD whose link points past the end still counts, giving 3.
    // The first page must decode in every case, as its IFD and strip are untouched.
    for (const Case& c : cases) {
        write_file(scratch.path("cut.tif"), c.bytes);
        Loaded loaded(scratch.path("cut.tif"));
        ASSERT_EQ(loaded.status, Ok) << c.what;
        EXPECT_EQ(page_count(loaded.bitmap), c.pages) << c.what;
        EXPECT_EQ(pixel_at(loaded.bitmap, 0, 0), grey_argb(0x80)) << c.what;
    }
    // With no first IFD there is no page.
    write_file(scratch.path("cut.tif"), whole.substr(0, 12));
    // Twelve bytes hold the header, the strip and only the entry count of the first IFD, so there
    // is no page to fall back on and the load must fail.
    EXPECT_EQ(load_failing(scratch.path("cut.tif")), GenericError);
}

}  // namespace
