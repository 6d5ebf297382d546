// Loading one page of a file of several: a TIFF's pages with their own sizes and resolutions, a GIF's
// frames as a viewer composes them, and pages that are not there.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include "acquire_support.h"
#include "test_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;

int load_page(CVellumcraft& image, const std::string& path, UINT page) {
    return image.load_file_page(path.c_str(), static_cast<UINT>(path.size()), page);
}

// Everything a load sets: the facts, the header and the pixel rows.
struct Snapshot {
    PageFacts facts;
    BITMAPINFOHEADER header{};
    std::vector<BYTE> rows;
    View view;
};

Snapshot snapshot(const CVellumcraft& image) {
    Snapshot s;
    s.facts = facts_of(image);
    if (s.facts.block) {
        s.header = header_of(image);
        s.rows = page_rows(image);
    }
    s.view = view_of(image);
    return s;
}

void expect_same(const Snapshot& a, const Snapshot& b) {
    EXPECT_EQ(a.facts.width, b.facts.width);
    EXPECT_EQ(a.facts.height, b.facts.height);
    EXPECT_EQ(a.facts.pages, b.facts.pages);
    EXPECT_EQ(a.facts.dpi_x, b.facts.dpi_x);
    EXPECT_EQ(a.facts.dpi_y, b.facts.dpi_y);
    EXPECT_EQ(a.facts.area, b.facts.area);
    EXPECT_EQ(std::memcmp(&a.header, &b.header, sizeof a.header), 0);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_TRUE(a.view == b.view);
}

class LoadFilePage : public GdiplusTest {};

TEST_F(LoadFilePage, EachPageOfATiffLoadsWithItsOwnSizeColoursAndResolution) {
    struct Page {
        LONG width, height;
        int pattern;
        LONG dpi_x, dpi_y;
    };
    const Page pages[] = {{7, 5, 0, 300, 150}, {9, 4, 1, 200, 200}, {5, 6, 2, 72, 96}};
    for (UINT n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        CVellumcraft image;
        move_view(image);
        ASSERT_EQ(load_page(image, fixture("tiff_pages_mixed.tif"), n), vc::status_ok);
        const PageFacts facts = facts_of(image);
        EXPECT_EQ(facts.width, pages[n].width);
        EXPECT_EQ(facts.height, pages[n].height);
        EXPECT_EQ(facts.bits, 24);
        EXPECT_EQ(facts.pages, 3u);
        EXPECT_EQ(facts.dpi_x, pages[n].dpi_x);
        EXPECT_EQ(facts.dpi_y, pages[n].dpi_y);
        EXPECT_EQ(facts.rect.right, pages[n].width - 1);
        EXPECT_EQ(facts.rect.bottom, pages[n].height - 1);
        for (LONG y = 0; y < facts.height; ++y)
            for (LONG x = 0; x < facts.width; ++x)
                ASSERT_EQ(page_pixel(image, x, y), fixture_pattern(x, y, pages[n].pattern)) << x << ", " << y;
        // The import resets the view as load_file does.
        const View view = view_of(image);
        EXPECT_EQ(view.scroll_x, 0);
        EXPECT_EQ(view.scroll_y, 0);
    }
}

TEST_F(LoadFilePage, PageZeroIsLoadFileExactly) {
    for (const char* name : {"tiff_pages_mixed.tif", "gif_disposal.gif", "png_rgb_300x150dpi.png"}) {
        SCOPED_TRACE(name);
        CVellumcraft by_page, by_file;
        move_view(by_page);
        move_view(by_file);
        ASSERT_EQ(load_page(by_page, fixture(name), 0), vc::status_ok);
        ASSERT_EQ(load(by_file, fixture(name)), vc::status_ok);
        expect_same(snapshot(by_page), snapshot(by_file));
    }
}

TEST_F(LoadFilePage, EachGifFrameIsComposedAsAViewerShowsIt) {
    // Frame 1 is drawn over frame 0 (kept), frame 2 over frame 1 cleared, frame 3 over frame 2 undone.
    // Wine's GDI+ fills a cleared frame with the screen's background colour where Pillow, and the stand-in,
    // clear it to transparent: there only the frames before the first clearing are compared.
    const UINT compared = exact_statuses ? 4 : 2;
    for (UINT n = 0; n < compared; ++n) {
        SCOPED_TRACE(n);
        CVellumcraft frame, composed;
        ASSERT_EQ(load_page(frame, fixture("gif_disposal.gif"), n), vc::status_ok);
        ASSERT_EQ(load(composed, fixture("gif_disposal_frame" + std::to_string(n) + ".png")), vc::status_ok);
        EXPECT_EQ(facts_of(frame).pages, 4u);
        EXPECT_EQ(page_rows(frame), page_rows(composed));
    }
}

TEST_F(LoadFilePage, APageThatIsNotThereLeavesTheObjectAsItWas) {
    struct Case {
        const char* name;
        UINT page;
        bool stand_in_only;
    };
    // A chain that loops back to its first page has its three pages once each in the stand-in; Wine's GDI+
    // goes round the loop up to 65,535 pages.
    const Case cases[] = {{"tiff_pages_mixed.tif", 3, false},    {"tiff_pages_mixed.tif", UINT_MAX, false},
                          {"jpeg_rgb_300x150dpi.jpg", 1, false}, {"gif_disposal.gif", 4, false},
                          {"tiff_pages_loop.tif", 3, true},      {"tiff_pages_loop.tif", 1000, true}};
    for (const Case& c : cases) {
        if (c.stand_in_only && !exact_statuses) continue;
        SCOPED_TRACE(std::string(c.name) + " page " + std::to_string(c.page));
        CVellumcraft image;
        ASSERT_EQ(load(image, fixture("bmp_24bpp_300x150dpi.bmp")), vc::status_ok);
        move_view(image);
        const Snapshot before = snapshot(image);
        EXPECT_EQ(load_page(image, fixture(c.name), c.page), vc::status_no_such_page);
        expect_same(snapshot(image), before);
        EXPECT_EQ(facts_of(image).block, before.facts.block);
        EXPECT_EQ(holders(before.facts.block), 1u);
    }
}

TEST_F(LoadFilePage, ThePagesOfALoopingChainStillLoad) {
    CVellumcraft image;
    ASSERT_EQ(load_page(image, fixture("tiff_pages_loop.tif"), 2), vc::status_ok);
    EXPECT_EQ(facts_of(image).width, 5);
    if (exact_statuses) {
        EXPECT_EQ(facts_of(image).pages, 3u);
    }
}

// A frame off the logical screen fails alone in the stand-in, where Wine's GDI+ shows the frame. A page linked
// past the end of the file ends the chain: the pages before it are the file's pages. Either way nothing is lost
// without a failure reported.
TEST_F(LoadFilePage, BrokenPagesFailCleanly) {
    struct Case {
        const char* name;
        UINT page;
        int stand_in_status;
    };
    const Case cases[] = {{"gif_frame_off_screen.gif", 3, vc::status_imaging_failed},
                          {"tiff_pages_dangling.tif", 3, vc::status_no_such_page}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVellumcraft image;
        ASSERT_EQ(load(image, fixture("bmp_24bpp_300x150dpi.bmp")), vc::status_ok);
        const Snapshot before = snapshot(image);
        const int status = load_page(image, fixture(c.name), c.page);
        if (exact_statuses) {
            EXPECT_EQ(status, c.stand_in_status);
        }
        if (status != vc::status_ok) expect_same(snapshot(image), before);
        // The frames before the broken one still load.
        CVellumcraft earlier;
        EXPECT_EQ(load_page(earlier, fixture(c.name), 2), vc::status_ok);
    }
}

// Only the page asked for is decoded: in the stand-in a first page whose data is corrupt fails when it is
// loaded, and the pages after it load. Wine's GDI+ decodes the first page as it opens the file, and refuses the
// file whichever page is asked for.
TEST_F(LoadFilePage, ACorruptFirstPageFailsAlone) {
    const std::string name = fixture("tiff_pages_first_corrupt.tif");
    CVellumcraft first;
    EXPECT_NE(load_page(first, name, 0), vc::status_ok);
    EXPECT_FALSE(first.image_is_valid());
    CVellumcraft later;
    const int status = load_page(later, name, 1);
    if (!exact_statuses) {
        EXPECT_EQ(status, vc::status_imaging_failed);
        return;
    }
    ASSERT_EQ(status, vc::status_ok);
    const PageFacts facts = facts_of(later);
    ASSERT_EQ(facts.width, 9);
    ASSERT_EQ(facts.height, 4);
    for (LONG y = 0; y < facts.height; ++y)
        for (LONG x = 0; x < facts.width; ++x) ASSERT_EQ(page_pixel(later, x, y), fixture_pattern(x, y, 1));
}

// tiff_pages_mixed.tif cut anywhere in its last page (its strip from byte 862, then its IFD from 946): the
// first two pages load as in the whole file, and the count holds them (and the last page where its IFD is
// still whole).
TEST_F(LoadFilePage, ATiffCutInItsLastPageKeepsThePagesBeforeIt) {
    std::ifstream in(fixture("tiff_pages_mixed.tif"), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(whole.size(), 1278u);
    const ScratchFolder scratch;
    const std::string path = scratch.path("cut.tif");
    const LONG widths[2] = {7, 9}, heights[2] = {5, 4};
    for (std::size_t length = 862; length < whole.size(); length += 3) {
        SCOPED_TRACE(length);
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(whole.data(), std::streamsize(length));
        for (UINT n = 0; n < 2; ++n) {
            CVellumcraft image;
            ASSERT_EQ(load_page(image, path, n), vc::status_ok) << "page " << n;
            const PageFacts facts = facts_of(image);
            EXPECT_GE(facts.pages, 2u);
            EXPECT_LE(facts.pages, 3u);
            ASSERT_EQ(facts.width, widths[n]);
            ASSERT_EQ(facts.height, heights[n]);
            for (LONG y = 0; y < facts.height; ++y)
                for (LONG x = 0; x < facts.width; ++x)
                    ASSERT_EQ(page_pixel(image, x, y), fixture_pattern(x, y, LONG(n))) << x << ", " << y;
            // A last page whose IFD is whole but whose values are cut fails alone, or loads what it has.
            CVellumcraft last;
            if (n == 0 && facts.pages == 3 && load_page(last, path, 2) == vc::status_ok) {
                EXPECT_EQ(facts_of(last).width, 5);
            }
        }
    }
}

}  // namespace
