// Saving with options: every combination a format refuses, refused before any file is touched; default
// options that write what the plain save writes; and the depth each choice gives, read back by GDI+.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "output_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using Vellumcrafting::save_options;
using namespace vctest;
namespace vc = Vellumcrafting;

unsigned busy(LONG x, LONG y) { return (x * 37u & 0xff) << 16 | (y * 59u & 0xff) << 8 | ((x * y + 11u) & 0xff); }
// Black strokes on white, as a text page.
unsigned text(LONG x, LONG y) { return (x % 7 == 2 || (y % 5 == 1 && x % 3 != 0)) ? 0x000000u : 0xffffffu; }
// Two colours that are neither black nor white.
unsigned two_colours(LONG x, LONG y) { return (x + y) % 3 == 0 ? 0x1040c0u : 0xe0d020u; }
unsigned greys(LONG x, LONG y) { return ((x * 13 + y * 7) & 0xff) * 0x010101u; }
// 40 colours, not grey.
unsigned few_colours(LONG x, LONG y) { return ((x * 3 + y) % 40) * 0x050301u + 0x000080u; }

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

save_options options_of(int quality, save_options::compression_kind compression, save_options::depth_kind depth) {
    save_options options;
    options.quality = quality;
    options.compression = compression;
    options.depth = depth;
    return options;
}

class SaveOptions : public GdiplusTest {
protected:
    ScratchFolder scratch;
    static int save(const CVellumcraft& image, const std::string& path, CVellumcraft::save_mode mode,
                    const save_options& options) {
        return image.save_file(path.c_str(), static_cast<UINT>(path.size()), mode, options);
    }
};

TEST_F(SaveOptions, CombinationsAFormatCannotTakeAreRefusedAndTheTargetIsKept) {
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 16, 8, busy));
    CVellumcraft pair;
    ASSERT_TRUE(take_page(pair, 16, 8, two_colours));
    const auto T = CVellumcraft::save_mode_tiff, P = CVellumcraft::save_mode_png, J = CVellumcraft::save_mode_jpeg,
               B = CVellumcraft::save_mode_bmp;
    struct Case {
        const CVellumcraft* page;
        CVellumcraft::save_mode mode;
        save_options options;
    } cases[] = {
        {&image, P, options_of(50, save_options::compression_default, save_options::depth_default)},
        {&image, T, options_of(50, save_options::compression_default, save_options::depth_default)},
        {&image, B, options_of(1, save_options::compression_default, save_options::depth_default)},
        {&image, J, options_of(101, save_options::compression_default, save_options::depth_default)},
        {&image, J, options_of(-1, save_options::compression_default, save_options::depth_default)},
        {&image, P, options_of(0, save_options::compression_lzw, save_options::depth_default)},
        {&image, J, options_of(0, save_options::compression_none, save_options::depth_default)},
        {&image, B, options_of(0, save_options::compression_auto, save_options::depth_default)},
        {&image, T, options_of(0, static_cast<save_options::compression_kind>(7), save_options::depth_default)},
        {&image, T, options_of(0, static_cast<save_options::compression_kind>(-1), save_options::depth_default)},
        {&image, T, options_of(0, save_options::compression_default, static_cast<save_options::depth_kind>(4))},
        {&image, P, options_of(0, save_options::compression_default, static_cast<save_options::depth_kind>(32))},
        {&image, J, options_of(0, save_options::compression_default, save_options::depth_1)},
        {&image, J, options_of(80, save_options::compression_default, save_options::depth_1)},
        {&image, T, options_of(0, save_options::compression_ccitt4, save_options::depth_default)},
        {&image, T, options_of(0, save_options::compression_ccitt3, save_options::depth_24)},
        {&image, T, options_of(0, save_options::compression_rle, save_options::depth_8)},
        {&image, T, options_of(0, save_options::compression_ccitt4, save_options::depth_8)},
        // A page whose chosen depth is not black and white cannot be CCITT-coded either.
        {&image, T, options_of(0, save_options::compression_ccitt4, save_options::depth_auto)},
        {&pair, T, options_of(0, save_options::compression_ccitt3, save_options::depth_auto)},
        {&pair, T, options_of(0, save_options::compression_rle, save_options::depth_1)},
    };
    const std::string path = scratch.path("kept.tif");
    std::ofstream(path, std::ios::binary) << "keep me";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", quality " << c.options.quality << ", compression "
                                        << c.options.compression << ", depth " << c.options.depth);
        EXPECT_EQ(save(*c.page, path, c.mode, c.options), vc::status_unsupported_save_options);
        EXPECT_EQ(file_bytes(path), "keep me");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.root()), {}), 1);
    }
}

// The path and the mode are checked first, the options next, and then whether there is a page.
TEST_F(SaveOptions, TheOptionsAreCheckedAfterTheModeAndBeforeThePage) {
    const CVellumcraft empty;
    const std::string path = scratch.path("page.png");
    const save_options bad = options_of(50, save_options::compression_default, save_options::depth_default);
    EXPECT_EQ(empty.save_file(path.c_str(), 0, CVellumcraft::save_mode_png, bad), vc::status_path_conversion_failed);
    EXPECT_EQ(save(empty, path, static_cast<CVellumcraft::save_mode>(5), bad), vc::status_unsupported_save_mode);
    EXPECT_EQ(save(empty, path, CVellumcraft::save_mode_png, bad), vc::status_unsupported_save_options);
    EXPECT_EQ(save(empty, path, CVellumcraft::save_mode_png, save_options{}), vc::status_null_pointer);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.root()));
}

TEST_F(SaveOptions, DefaultOptionsWriteWhatThePlainSaveWrites) {
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 37, 23, busy, 300, 150));
    for (const auto mode : {CVellumcraft::save_mode_bmp, CVellumcraft::save_mode_tiff, CVellumcraft::save_mode_jpeg,
                            CVellumcraft::save_mode_png}) {
        SCOPED_TRACE(mode);
        const std::string plain = scratch.path("plain"), with = scratch.path("with");
        ASSERT_EQ(image.save_file(plain.c_str(), static_cast<UINT>(plain.size()), mode), vc::status_ok);
        ASSERT_EQ(save(image, with, mode, save_options{}), vc::status_ok);
        EXPECT_EQ(file_bytes(plain), file_bytes(with));
    }
}

// What the chosen depth makes of each kind of page, as GDI+ reads the file back: the pixel format of the
// decoded file, and pixels the page's own wherever the depth holds them.
struct DepthCase {
    unsigned (*pattern)(LONG, LONG);
    CVellumcraft::save_mode mode;
    save_options::depth_kind depth;
    Gdiplus::PixelFormat format;  // as decoded
};

Gdiplus::PixelFormat decoded_format(const std::string& path) {
    std::u16string wide(path.begin(), path.end());
    Gdiplus::Bitmap bitmap(reinterpret_cast<const WCHAR*>(wide.c_str()));
    return bitmap.GetLastStatus() == Gdiplus::Ok ? bitmap.GetPixelFormat() : PixelFormatUndefined;
}

TEST_F(SaveOptions, AutoDepthIsTheSmallestThatKeepsEveryPixel) {
    const auto T = CVellumcraft::save_mode_tiff, P = CVellumcraft::save_mode_png, B = CVellumcraft::save_mode_bmp;
    const DepthCase cases[] = {
        {text, T, save_options::depth_auto, PixelFormat1bppIndexed},
        {text, P, save_options::depth_auto, PixelFormat1bppIndexed},
        {two_colours, T, save_options::depth_auto, PixelFormat1bppIndexed},
        {two_colours, P, save_options::depth_auto, PixelFormat1bppIndexed},
        {greys, T, save_options::depth_auto, PixelFormat8bppIndexed},
        {greys, P, save_options::depth_auto, PixelFormat8bppIndexed},
        {few_colours, T, save_options::depth_auto, PixelFormat8bppIndexed},
        {few_colours, P, save_options::depth_auto, PixelFormat8bppIndexed},
        {busy, T, save_options::depth_auto, PixelFormat24bppRGB},
        {busy, P, save_options::depth_auto, PixelFormat24bppRGB},
        {text, T, save_options::depth_8, PixelFormat8bppIndexed},
        {two_colours, P, save_options::depth_8, PixelFormat8bppIndexed},
        {few_colours, T, save_options::depth_8, PixelFormat8bppIndexed},
        {text, P, save_options::depth_24, PixelFormat24bppRGB},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", depth " << c.depth << ", format " << std::hex
                                        << c.format);
        CVellumcraft image;
        ASSERT_TRUE(take_page(image, 45, 21, c.pattern, 300, 300));
        const std::string path = scratch.path("page");
        ASSERT_EQ(save(image, path, c.mode, options_of(0, save_options::compression_default, c.depth)), vc::status_ok);
        EXPECT_EQ(decoded_format(path), c.format);
        CVellumcraft loaded;
        ASSERT_EQ(load(loaded, path), vc::status_ok);
        EXPECT_TRUE(page_is(loaded, 45, 21, c.pattern));
        LONG x = 0, y = 0;
        loaded.image_resolution_get(x, y);
        EXPECT_EQ(x, 300);
    }
    // BMP keeps every pixel too, whatever depth its encoder writes.
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 45, 21, two_colours));
    const std::string path = scratch.path("page.bmp");
    ASSERT_EQ(save(image, path, B, options_of(0, save_options::compression_default, save_options::depth_auto)),
              vc::status_ok);
    CVellumcraft loaded;
    ASSERT_EQ(load(loaded, path), vc::status_ok);
    EXPECT_TRUE(page_is(loaded, 45, 21, two_colours));
}

// Luminance, Rec. 601 weights, and the black-and-white page it gives at 128.
unsigned grey_of(unsigned rgb) {
    const unsigned r = rgb >> 16 & 0xff, g = rgb >> 8 & 0xff, b = rgb & 0xff;
    return ((r * 19595u + g * 38470u + b * 7471u + 32768u) >> 16) * 0x010101u;
}
unsigned busy_grey(LONG x, LONG y) { return grey_of(busy(x, y)); }
unsigned busy_black_and_white(LONG x, LONG y) { return (grey_of(busy(x, y)) & 0xff) >= 128 ? 0xffffffu : 0u; }

TEST_F(SaveOptions, AnExplicitDepthThatCannotHoldThePageConvertsIt) {
    const struct {
        save_options::depth_kind depth;
        unsigned (*expected)(LONG, LONG);
        Gdiplus::PixelFormat format;
    } cases[] = {
        {save_options::depth_8, busy_grey, PixelFormat8bppIndexed},
        {save_options::depth_1, busy_black_and_white, PixelFormat1bppIndexed},
    };
    for (const auto& c : cases) {
        for (const auto mode : {CVellumcraft::save_mode_tiff, CVellumcraft::save_mode_png}) {
            SCOPED_TRACE(testing::Message() << "depth " << c.depth << ", mode " << mode);
            CVellumcraft image;
            ASSERT_TRUE(take_page(image, 45, 21, busy));
            const std::string path = scratch.path("page");
            ASSERT_EQ(save(image, path, mode, options_of(0, save_options::compression_default, c.depth)),
                      vc::status_ok);
            EXPECT_EQ(decoded_format(path), c.format);
            CVellumcraft loaded;
            ASSERT_EQ(load(loaded, path), vc::status_ok);
            EXPECT_TRUE(page_is(loaded, 45, 21, c.expected));
        }
    }
}

}  // namespace
