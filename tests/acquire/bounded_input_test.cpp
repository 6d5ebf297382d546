// Inputs whose work must stay bounded by what they hold, and damaged data: refused with the library's
// statuses, the object left as a failed decode leaves it. What they would cost without their bounds
// (memory granted, time taken) is watched by the fuzzers' limits and the benchmarks.
#include <gtest/gtest.h>

#include <string>

#include "acquire_support.h"
#include "test_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;

class BoundedInput : public GdiplusTest {};

// A failed decode leaves no page, and a header of 0 by 0 pixels of 0 bits.
void expect_header_cleared(const CVellumcraft& image) {
    const PageFacts facts = facts_of(image);
    EXPECT_FALSE(facts.valid);
    EXPECT_EQ(facts.width, 0);
    EXPECT_EQ(facts.height, 0);
    EXPECT_EQ(facts.bits, 0);
    EXPECT_EQ(facts.area, 0u);
}

TEST_F(BoundedInput, AProgressiveJpegOfMoreThanFiveHundredScansIsRefused) {
    CVellumcraft image;
    ASSERT_EQ(load(image, fixture("jpeg_scans_400.jpg")), vc::status_ok);
    if (!exact_statuses) return;  // GDI+ decides on Windows
    EXPECT_EQ(load(image, fixture("jpeg_scans_501.jpg")), vc::status_imaging_failed);
    EXPECT_FALSE(image.image_is_valid());
}

TEST_F(BoundedInput, TextChunksClaimingGigabytesAreNotHeld) {
    for (const char* name : {"png_text_claim.png", "png_itxt_claim.png"}) {
        CVellumcraft image;
        ASSERT_EQ(load(image, fixture("bmp_24bpp_300x150dpi.bmp")), vc::status_ok);
        EXPECT_EQ(load(image, fixture(name)), vc::status_imaging_failed) << name;
        EXPECT_FALSE(image.image_is_valid());
    }
}

TEST_F(BoundedInput, ADamagedFaxPageIsAFailedDecodeNotDebris) {
    if (!exact_statuses) return;  // GDI+ decides on Windows
    CVellumcraft image;
    ASSERT_EQ(load(image, fixture("tiff_bilevel_g4.tif")), vc::status_ok);
    EXPECT_EQ(load(image, fixture("tiff_g4_damaged.tif")), vc::status_imaging_failed);
    EXPECT_FALSE(image.image_is_valid());
    expect_header_cleared(image);
}

TEST_F(BoundedInput, ANulInsideACountedPathIsRefusedAndATrailingOneStillOpens) {
    const std::string path = fixture("png_rgb_300x150dpi.png");
    CVellumcraft image;
    ASSERT_EQ(load(image, path), vc::status_ok);
    const PageFacts named = facts_of(image);
    ASSERT_EQ(load(image, fixture("bmp_24bpp_300x150dpi.bmp")), vc::status_ok);
    const PageFacts before = facts_of(image);
    // The named file exists: cut at the NUL, the path would open it instead of the one given.
    const std::string inside = path + std::string("\0.missing", 9);
    EXPECT_EQ(image.load_file(inside.c_str(), static_cast<UINT>(inside.size())), vc::status_path_conversion_failed);
    EXPECT_EQ(image.load_file_page(inside.c_str(), static_cast<UINT>(inside.size()), 0),
              vc::status_path_conversion_failed);
    EXPECT_EQ(facts_of(image), before);
    vc::page_facts facts;
    EXPECT_EQ(vc::page_facts_get(inside.c_str(), static_cast<UINT>(inside.size()), 0, facts),
              vc::status_path_conversion_failed);
    EXPECT_EQ(image.save_file(inside.c_str(), static_cast<UINT>(inside.size()), CVellumcraft::save_mode_png),
              vc::status_path_conversion_failed);
    EXPECT_EQ(facts_of(image), before);
    for (const std::string& ending : {std::string("\0", 1), std::string("\0\0", 2)}) {
        const std::string counted = path + ending;
        EXPECT_EQ(image.load_file(counted.c_str(), static_cast<UINT>(counted.size())), vc::status_ok);
        EXPECT_EQ(facts_of(image).width, named.width);
        EXPECT_EQ(facts_of(image).height, named.height);
    }
}

// The pixel limit is process-wide: each test restores it.
class PixelLimit : public GdiplusTest {
protected:
    void TearDown() override { vc::max_pixels_set(vc::default_max_pixels); }
};

TEST_F(PixelLimit, ANewProcessRefusesPagesOverAGigapixel) {
    EXPECT_EQ(vc::max_pixels_get(), std::uint64_t(1) << 30);
    // 65535 x 65535 in a few bytes: refused before the screen or the strip is granted.
    for (const char* name : {"gif_huge_screen.gif", "tiff_huge_claim.tif"}) {
        // Wine's GDI+ gives a GIF the size of its frame, here 1 x 1, not of its screen.
        if (!exact_statuses && std::string(name) == "gif_huge_screen.gif") continue;
        CVellumcraft image;
        ASSERT_EQ(load(image, fixture("bmp_24bpp_300x150dpi.bmp")), vc::status_ok);
        const int status = load(image, fixture(name));
        if (exact_statuses) {
            EXPECT_EQ(status, vc::status_too_many_pixels) << name;
        } else {  // Wine's GDI+ refuses the TIFF's strip itself
            EXPECT_TRUE(status == vc::status_too_many_pixels || status == vc::status_imaging_failed) << name;
        }
        EXPECT_FALSE(image.image_is_valid());
        expect_header_cleared(image);
    }
}

TEST_F(PixelLimit, EveryWayInHonoursTheLimitTheHostSets) {
    CVellumcraft source;
    ASSERT_EQ(load(source, fixture("bmp_24bpp_300x150dpi.bmp")), vc::status_ok);  // 5 x 7
    HGLOBAL block = nullptr;
    source.image_DIB_pntr_get(block);
    HostBlock copy(GlobalAlloc(GMEM_FIXED, GlobalSize(block)));
    std::memcpy(copy.get(), block, GlobalSize(block));

    vc::max_pixels_set(34);
    CVellumcraft image;
    EXPECT_EQ(load(image, fixture("bmp_24bpp_300x150dpi.bmp")), vc::status_too_many_pixels);
    const std::string path = fixture("tiff_pages_mixed.tif");  // pages of 35, 36 and 30 pixels
    EXPECT_EQ(image.load_file_page(path.c_str(), static_cast<UINT>(path.size()), 1), vc::status_too_many_pixels);
    EXPECT_EQ(image.load_file_page(path.c_str(), static_cast<UINT>(path.size()), 2), vc::status_ok);
    EXPECT_EQ(image.image_import_DIB(copy.get()), vc::status_too_many_pixels);
    EXPECT_FALSE(image.image_is_valid());

    vc::max_pixels_set(35);
    EXPECT_EQ(image.image_import_DIB(copy.get()), vc::status_ok);
    EXPECT_EQ(image.rotate_multiple_90(1), vc::status_ok);
    vc::max_pixels_set(0);
    EXPECT_EQ(vc::max_pixels_get(), 0u);
    EXPECT_EQ(load(image, fixture("tiff_pages_mixed.tif")), vc::status_ok);
}

}  // namespace
