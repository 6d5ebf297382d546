// The page-facts query: every page's facts as a load of it reports them, read without a page being made;
// pages past the last refused, before any decoding where the platform allows.
#include <gtest/gtest.h>

#include <string>

#include "acquire_support.h"
#include "test_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;

// Checks that asking for a page's facts by path gives what loading that page gives, with no image
// object involved in the question. The first test asks through this helper, loads the same page
// into an image object and compares the two. The later ones look at stored bit depths, at refused
// queries that must leave the caller's struct alone, and at a refused load that must leave the
// page already loaded alone. The helper passes the path's length explicitly, and pages count from
// 0.
int facts_of_page(const std::string& path, UINT page, vc::page_facts& facts) {
    return vc::page_facts_get(path.c_str(), static_cast<UINT>(path.size()), page, facts);
}

class PageFactsQuery : public GdiplusTest {};

TEST_F(PageFactsQuery, EveryPageHasTheFactsItsLoadGives) {
    for (const char* name : {"tiff_pages_mixed.tif", "gif_animated.gif", "gif_disposal.gif", "png_rgb_300x150dpi.png",
                             "jpeg_rgb_300x150dpi.jpg", "jpeg_grey.jpg", "bmp_8bpp_rle.bmp", "bmp_24bpp_300x150dpi.bmp",
                             "tiff_bilevel_g4.tif", "ico_png.ico", "png_palette8.png"}) {
        SCOPED_TRACE(name);
        vc::page_facts first;
        ASSERT_EQ(facts_of_page(fixture(name), 0, first), vc::status_ok);
        // A count of 0 would skip the loop below and let the test pass with nothing compared.
        ASSERT_GE(first.page_count, 1u);
        for (UINT page = 0; page < first.page_count; ++page) {
            SCOPED_TRACE(page);
            vc::page_facts facts;
            ASSERT_EQ(facts_of_page(fixture(name), page, facts), vc::status_ok);
            // A new object for each page, so the facts compared cannot be left over from the page
            // before.
            CVellumcraft image;
            const std::string path = fixture(name);
            ASSERT_EQ(image.load_file_page(path.c_str(), static_cast<UINT>(path.size()), page), vc::status_ok);
            const PageFacts loaded = facts_of(image);
            EXPECT_EQ(facts.width, loaded.width);
            EXPECT_EQ(facts.height, loaded.height);
            EXPECT_EQ(facts.resolution_x, loaded.dpi_x);
            EXPECT_EQ(facts.resolution_y, loaded.dpi_y);
            EXPECT_EQ(facts.page_count, loaded.pages);
            EXPECT_EQ(facts.orientation, 1);
        }
    }
}

TEST_F(PageFactsQuery, BitsPerPixelAreThoseTheFileStores) {
    struct Case {
        const char* name;
        WORD bits;
    };
    for (const Case& c : {Case{"tiff_bilevel_g4.tif", 1}, Case{"png_rgb_300x150dpi.png", 24}, Case{"jpeg_grey.jpg", 8},
                          Case{"gif_animated.gif", 32}, Case{"png_palette8.png", 8}}) {
        vc::page_facts facts;
        ASSERT_EQ(facts_of_page(fixture(c.name), 0, facts), vc::status_ok) << c.name;
        // The query has to succeed either way; the depth is compared only where exact_statuses
        // holds.
        if (exact_statuses) {
            EXPECT_EQ(facts.bits_per_pixel, c.bits) << c.name;
        }
    }
}

TEST_F(PageFactsQuery, FailuresLeaveTheFactsAsTheyWere) {
    vc::page_facts facts;
    // A marker value: the last line of the test finds it again only if no refused query wrote the
    // width.
    facts.width = 12345;
    // Pages count from 0, so 3 is one past the last of this three-page TIFF, and 1 below is one
    // past the PNG's only page.
    EXPECT_EQ(facts_of_page(fixture("tiff_pages_mixed.tif"), 3, facts), vc::status_no_such_page);
    EXPECT_EQ(facts_of_page(fixture("png_rgb_300x150dpi.png"), 1, facts), vc::status_no_such_page);
    EXPECT_EQ(facts_of_page(fixture("missing.png"), 0, facts), vc::status_imaging_failed);
    // Wine's GDI+ answers a foreign file's image with a failure other than UnknownImageFormat.
    const int foreign = facts_of_page(fixture("not_an_image.txt"), 0, facts);
    if (exact_statuses) {
        EXPECT_EQ(foreign, vc::status_unsupported_format);
    } else {
        EXPECT_TRUE(foreign == vc::status_unsupported_format || foreign == vc::status_imaging_failed) << foreign;
    }
    // A length of 0 leaves no path to convert, although the pointer is not null.
    EXPECT_EQ(vc::page_facts_get("x", 0, 0, facts), vc::status_path_conversion_failed);
    EXPECT_EQ(facts.width, 12345);
}

TEST_F(PageFactsQuery, APagePastTheLastIsRefusedBeforeThePageBeforeItIsDecoded) {
    // The one page's data is damaged: decoding it would fail, and the refusal must not wait for it.
    CVellumcraft image;
    // A good page is loaded first, so that the comparison at the end can show the refusal left it
    // in place.
    ASSERT_EQ(load(image, fixture("bmp_24bpp_300x150dpi.bmp")), vc::status_ok);
    const PageFacts before = facts_of(image);
    const std::string damaged = fixture("tiff_g4_damaged.tif");
    const int status = image.load_file_page(damaged.c_str(), static_cast<UINT>(damaged.size()), 1);
    EXPECT_EQ(status, vc::status_no_such_page);
    EXPECT_EQ(facts_of(image), before);
}

}  // namespace
