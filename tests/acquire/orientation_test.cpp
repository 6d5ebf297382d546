// Loads with options: the eight orientations against Pillow's ImageOps.exif_transpose
// (tests/data/make_orientation_fixtures.py), the stored order kept without upright, the background under
// transparency, and the target size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "acquire_support.h"
#include "test_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using Vellumcrafting::load_options;
using namespace vctest;
namespace vc = Vellumcrafting;

int load_with(CVellumcraft& image, const std::string& path, const load_options& options, UINT& orientation) {
    return image.load_file(path.c_str(), static_cast<UINT>(path.size()), options, orientation);
}

// Whether every channel of two colours (0x00RRGGBB) is within `tolerance`.
bool channels_within(unsigned p, unsigned q, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((q >> shift) & 0xff)) > tolerance)
            return false;
    return true;
}

// Whether two pages have one size and every channel of every pixel within `tolerance`.
::testing::AssertionResult same_pixels(const CVellumcraft& ours, const CVellumcraft& theirs, int tolerance) {
    const PageFacts a = facts_of(ours), b = facts_of(theirs);
    if (a.width != b.width || a.height != b.height)
        return ::testing::AssertionFailure() << a.width << "x" << a.height << " vs " << b.width << "x" << b.height;
    for (LONG y = 0; y < a.height; ++y)
        for (LONG x = 0; x < a.width; ++x) {
            const unsigned p = page_pixel(ours, x, y), q = page_pixel(theirs, x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((q >> shift) & 0xff)) > tolerance)
                    return ::testing::AssertionFailure()
                           << "pixel " << x << ", " << y << ": " << std::hex << p << " vs " << q;
        }
    return ::testing::AssertionSuccess();
}

class Orientation : public GdiplusTest {};

TEST_F(Orientation, EachOfTheEightShowsUprightAsPillowShowsIt) {
    CVellumcraft stored;
    ASSERT_EQ(load(stored, fixture("orientation_1_upright.png")), vc::status_ok);
    for (UINT n = 1; n <= 8; ++n) {
        CVellumcraft upright_reference;
        ASSERT_EQ(load(upright_reference, fixture("orientation_" + std::to_string(n) + "_upright.png")), vc::status_ok);
        // JPEG's flat blocks decode within a few levels of their colours.
        for (const auto& [extension, tolerance] : {std::pair<const char*, int>{".tif", 0}, {".jpg", 4}}) {
            const std::string path = fixture("orientation_" + std::to_string(n) + extension);
            SCOPED_TRACE(path);
            // The plain load, and the load with options but not upright, keep the stored order.
            CVellumcraft plain, kept, upright;
            ASSERT_EQ(load(plain, path), vc::status_ok);
            EXPECT_TRUE(same_pixels(plain, stored, tolerance));
            // Wine's GDI+ reports no property items of a JPEG's EXIF segment, where GDI+ documents
            // PropertyTagOrientation among them: there the JPEG answers 1 and stays as stored.
            if (!exact_statuses && std::string(extension) == ".jpg") continue;
            UINT orientation = 0;
            ASSERT_EQ(load_with(kept, path, load_options{}, orientation), vc::status_ok);
            EXPECT_EQ(orientation, n);
            EXPECT_TRUE(page_rows(kept) == page_rows(plain));
            load_options options;
            options.upright = true;
            orientation = 0;
            ASSERT_EQ(load_with(upright, path, options, orientation), vc::status_ok);
            EXPECT_EQ(orientation, n);
            // Wine's GDI+ turns Rotate90FlipX and Rotate270FlipX the other way round (flipping first), so that
            // 5 and 7 come out exchanged there; GDI+ documents the turn first, then the flip.
            if (!exact_statuses && (n == 5 || n == 7)) continue;
            EXPECT_TRUE(same_pixels(upright, upright_reference, tolerance));
        }
    }
}

TEST_F(Orientation, ThePageFactsTellTheOrientation) {
    for (UINT n = 1; n <= 8; ++n)
        for (const char* extension : {".tif", ".jpg"}) {
            const std::string path = fixture("orientation_" + std::to_string(n) + extension);
            SCOPED_TRACE(path);
            vc::page_facts facts;
            ASSERT_EQ(vc::page_facts_get(path.c_str(), static_cast<UINT>(path.size()), 0, facts), vc::status_ok);
            if (exact_statuses || std::string(extension) == ".tif") {
                EXPECT_EQ(facts.orientation, n);
            }
            EXPECT_EQ(facts.width, 24);
        }
    vc::page_facts facts;
    const std::string plain = fixture("png_rgb_300x150dpi.png");
    ASSERT_EQ(vc::page_facts_get(plain.c_str(), static_cast<UINT>(plain.size()), 0, facts), vc::status_ok);
    EXPECT_EQ(facts.orientation, 1);
}

TEST_F(Orientation, AQuarterTurnUprightExchangesTheResolution) {
    UINT orientation = 0;
    load_options options;
    options.upright = true;
    CVellumcraft image;
    ASSERT_EQ(load_with(image, fixture("tiff_rgb_300x150dpi.tif"), options, orientation), vc::status_ok);
    EXPECT_EQ(orientation, 1u);
    EXPECT_EQ(facts_of(image).dpi_x, 300);
    for (UINT n : {6u, 8u}) {
        ASSERT_EQ(load_with(image, fixture("orientation_" + std::to_string(n) + ".tif"), options, orientation),
                  vc::status_ok);
        const PageFacts facts = facts_of(image);
        EXPECT_EQ(facts.width, 16);
        EXPECT_EQ(facts.height, 24);
        EXPECT_EQ(facts.pages, 1u);
    }
}

TEST_F(Orientation, FilesThatRecordNoneAnswerOne) {
    for (const char* name : {"png_rgb_300x150dpi.png", "bmp_24bpp_300x150dpi.bmp", "jpeg_rgb_300x150dpi.jpg",
                             "tiff_rgb_300x150dpi.tif", "gif_single.gif"}) {
        SCOPED_TRACE(name);
        CVellumcraft image;
        UINT orientation = 0;
        load_options options;
        options.upright = true;
        ASSERT_EQ(load_with(image, fixture(name), options, orientation), vc::status_ok);
        EXPECT_EQ(orientation, 1u);
        CVellumcraft plain;
        ASSERT_EQ(load(plain, fixture(name)), vc::status_ok);
        EXPECT_TRUE(page_rows(image) == page_rows(plain));
    }
}

TEST_F(Orientation, FailuresAnswerOneAndKeepWhatLoadFileKeeps) {
    CVellumcraft image;
    ASSERT_EQ(load(image, fixture("bmp_24bpp_300x150dpi.bmp")), vc::status_ok);
    UINT orientation = 7;
    load_options options;
    options.page = 3;
    EXPECT_EQ(load_with(image, fixture("orientation_6.tif"), options, orientation), vc::status_no_such_page);
    EXPECT_EQ(orientation, 1u);
    EXPECT_TRUE(image.image_is_valid());
    orientation = 7;
    EXPECT_EQ(image.load_file("", 0, load_options{}, orientation), vc::status_path_conversion_failed);
    EXPECT_EQ(orientation, 1u);
    EXPECT_TRUE(image.image_is_valid());
    const int refused = load_with(image, fixture("not_an_image.txt"), load_options{}, orientation);
    if (exact_statuses) {
        EXPECT_EQ(refused, vc::status_unsupported_format);
    }
    EXPECT_FALSE(image.image_is_valid());
}

TEST_F(Orientation, TheBackgroundLiesUnderTransparentPixelsOnly) {
    for (const char* name :
         {"png_rgba.png", "png_palette_trns.png", "png_grey_alpha.png", "bmp_24bpp_300x150dpi.bmp"}) {
        SCOPED_TRACE(name);
        CVellumcraft black, white, plain;
        ASSERT_EQ(load(plain, fixture(name)), vc::status_ok);
        UINT orientation = 0;
        ASSERT_EQ(load_with(black, fixture(name), load_options{}, orientation), vc::status_ok);
        EXPECT_TRUE(page_rows(black) == page_rows(plain));
        load_options options;
        options.background = RGB(255, 255, 255);
        ASSERT_EQ(load_with(white, fixture(name), options, orientation), vc::status_ok);
        // Over white each channel is at least what it is over black; opaque pixels are the same.
        const PageFacts facts = facts_of(plain);
        bool differs = false;
        for (LONG y = 0; y < facts.height; ++y)
            for (LONG x = 0; x < facts.width; ++x) {
                const unsigned over_black = page_pixel(black, x, y), over_white = page_pixel(white, x, y);
                for (int shift : {0, 8, 16})
                    ASSERT_GE((over_white >> shift) & 0xff, (over_black >> shift) & 0xff) << x << ", " << y;
                differs = differs || over_black != over_white;
            }
        EXPECT_EQ(differs, std::string(name) != "bmp_24bpp_300x150dpi.bmp");
    }
}

TEST_F(Orientation, ATargetSizeFitsThePageAsItIsTakenIn) {
    CVellumcraft fitted, reference;
    UINT orientation = 0;
    load_options options;
    options.fit_width = 100;
    options.fit_height = 100;
    ASSERT_EQ(load_with(fitted, fixture("resize_photo.png"), options, orientation), vc::status_ok);
    ASSERT_EQ(load(reference, fixture("resize_photo.png")), vc::status_ok);
    ASSERT_EQ(reference.fit_within(100, 100), vc::status_ok);
    const PageFacts facts = facts_of(fitted);
    EXPECT_EQ(facts.width, 100);
    EXPECT_EQ(facts.height, 67);
    EXPECT_TRUE(same_pixels(fitted, reference, exact_statuses ? 0 : 8));
    // The page count stays the file's; a page already within the box keeps its size.
    ASSERT_EQ(load_with(fitted, fixture("tiff_3pages_strips.tif"), options, orientation), vc::status_ok);
    EXPECT_EQ(facts_of(fitted).pages, 3u);
    EXPECT_EQ(facts_of(fitted).width, 7);
    // Upright first, then fitted: a page stored 24 x 16 with orientation 6 fits 8 x 8 as 5 x 8.
    options.upright = true;
    options.fit_width = 8;
    options.fit_height = 8;
    ASSERT_EQ(load_with(fitted, fixture("orientation_6.tif"), options, orientation), vc::status_ok);
    EXPECT_EQ(facts_of(fitted).width, 5);
    EXPECT_EQ(facts_of(fitted).height, 8);
    EXPECT_EQ(orientation, 6u);
}

// The stand-in decodes a JPEG for a target size reduced while decoding (here by 1/8, to exactly the target):
// each pixel is then the colour of the 8 x 8 block it comes from, where a shrink of the whole page would blend
// the blocks' edges. GDI+ on Windows decodes the whole page and shrinks it.
TEST_F(Orientation, AJpegForATargetSizeIsDecodedSmaller) {
    CVellumcraft fitted, stored;
    UINT orientation = 0;
    load_options options;
    options.fit_width = 3;
    options.fit_height = 3;
    ASSERT_EQ(load_with(fitted, fixture("orientation_1.jpg"), options, orientation), vc::status_ok);
    ASSERT_EQ(facts_of(fitted).width, 3);
    ASSERT_EQ(facts_of(fitted).height, 2);
    if (!exact_statuses) return;
    ASSERT_EQ(load(stored, fixture("orientation_1_upright.png")), vc::status_ok);
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 3; ++x) {
            const unsigned ours = page_pixel(fitted, x, y), block = page_pixel(stored, 8 * x + 4, 8 * y + 4);
            EXPECT_TRUE(channels_within(ours, block, 4)) << x << ", " << y;
        }
    // Upright too: orientation 6 stores the page turned, and the reduced page is turned as the whole one is.
    options.upright = true;
    ASSERT_EQ(load_with(fitted, fixture("orientation_6.jpg"), options, orientation), vc::status_ok);
    EXPECT_EQ(facts_of(fitted).width, 2);
    EXPECT_EQ(facts_of(fitted).height, 3);
}

TEST_F(Orientation, BytesInMemoryAndUtf16PathsLoadWithOptionsAlike) {
    const std::string path = fixture("orientation_7.tif");
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::basic_string<WCHAR> wide(path.begin(), path.end());
    load_options options;
    options.upright = true;
    CVellumcraft from_file, from_memory, from_wide;
    UINT a = 0, b = 0, c = 0;
    ASSERT_EQ(load_with(from_file, path, options, a), vc::status_ok);
    ASSERT_EQ(from_memory.load_memory(bytes.data(), bytes.size(), options, b), vc::status_ok);
    ASSERT_EQ(from_wide.load_file(wide.c_str(), static_cast<UINT>(wide.size()), options, c), vc::status_ok);
    EXPECT_EQ(a, 7u);
    EXPECT_EQ(b, 7u);
    EXPECT_EQ(c, 7u);
    EXPECT_TRUE(page_rows(from_memory) == page_rows(from_file));
    EXPECT_TRUE(page_rows(from_wide) == page_rows(from_file));
}

}  // namespace
