// Loading pages from files: the path's conversion, the decoded first frame and the page state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "acquire_support.h"
#include "test_support.h"

#ifndef _WIN32
#include <dirent.h>
#endif

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;

// Loads small fixture files into image objects and checks the result through the object's getters,
// its block and its view. The failure tests first load a good page, so that what is left
// afterwards can be compared with what was there. Two outcomes are kept apart: a path that can't
// be converted leaves the old page in place, while a file that is missing or that no decoder knows
// leaves the object with no image. Where exact_statuses is false, the failure tests accept looser
// statuses.
void expect_pattern(const CVellumcraft& image, int page = 0) {
    const PageFacts facts = facts_of(image);
    ASSERT_EQ(facts.width, 7);
    ASSERT_EQ(facts.height, 5);
    for (LONG y = 0; y < 5; ++y)
        for (LONG x = 0; x < 7; ++x) ASSERT_EQ(page_pixel(image, x, y), fixture_pattern(x, y, page)) << x << ", " << y;
}

class LoadFile : public GdiplusTest {};

TEST_F(LoadFile, AFileLoadsItsPageInANewBlock) {
    CVellumcraft image;
    ASSERT_EQ(load(image, fixture("bmp_24bpp_300x150dpi.bmp")), vc::status_ok);
    expect_pattern(image);
    const PageFacts facts = facts_of(image);
    EXPECT_EQ(facts.bits, 24);
    EXPECT_EQ(facts.pages, 1u);
    EXPECT_EQ(facts.dpi_x, 300);
    EXPECT_EQ(facts.dpi_y, 150);
    // The header holds whole pixels per metre: 300 / 0.0254 = 11811.02 gives 11811, and 150 /
    // 0.0254 = 5905.5 gives 5906.
    EXPECT_EQ(header_of(image).biXPelsPerMeter, 11811);
    EXPECT_EQ(header_of(image).biYPelsPerMeter, 5906);
    // A row of 7 pixels takes 21 bytes and is padded to 24, a multiple of four; five rows make
    // 120.
    EXPECT_EQ(facts.area, 5u * 24);
    EXPECT_EQ(holders(facts.block), 1u);
}

TEST_F(LoadFile, AThreePageTiffLoadsItsFirstPageAndCountsThree) {
    for (const char* name : {"tiff_3pages_strips.tif", "tiff_3pages_tiles.tif"}) {
        SCOPED_TRACE(name);
        CVellumcraft image;
        ASSERT_EQ(load(image, fixture(name)), vc::status_ok);
        UINT pages = 0;
        image.page_count_get(pages);
        EXPECT_EQ(pages, 3u);
        expect_pattern(image, 0);
        // A sharer of the page has one page: the block carries no frame count.
        CVellumcraft sharer;
        ASSERT_EQ(sharer.image_import_DIB(block_of(image)), vc::status_ok);
        sharer.page_count_get(pages);
        EXPECT_EQ(pages, 1u);
    }
}

TEST_F(LoadFile, TheFramesOfAnAnimatedGifAreCounted) {
    CVellumcraft image;
    ASSERT_EQ(load(image, fixture("gif_animated.gif")), vc::status_ok);
    UINT pages = 0;
    image.page_count_get(pages);
    EXPECT_EQ(pages, 3u);
}

TEST_F(LoadFile, AFilesResolutionIsRoundedToWholeDotsPerInch) {
    // 95.5 x 95.4 dpi in the file: halves round up.
    for (const char* name : {"tiff_rgb_95_5x95_4dpi.tif", "png_rgb_3760x3756ppm.png"}) {
        // The PNG states pixels per metre: 3760 x 0.0254 = 95.504 and 3756 x 0.0254 = 95.402, so
        // both files must end at 96 x 95.
        SCOPED_TRACE(name);
        CVellumcraft image;
        ASSERT_EQ(load(image, fixture(name)), vc::status_ok);
        LONG x = 0, y = 0;
        image.image_resolution_get(x, y);
        EXPECT_EQ(x, 96);
        EXPECT_EQ(y, 95);
        // The header is made from the rounded resolution, not from the file's own figures: 96 /
        // 0.0254 gives 3780 and 95 / 0.0254 gives 3740, where the PNG had 3760 and 3756.
        EXPECT_EQ(header_of(image).biXPelsPerMeter, 3780);
        EXPECT_EQ(header_of(image).biYPelsPerMeter, 3740);
    }
}

TEST_F(LoadFile, TheLengthWithOrWithoutTheTerminatingNulLoadsTheSamePage) {
    const std::string path = fixture("bmp_24bpp_topdown.bmp");
    CVellumcraft without, with;
    ASSERT_EQ(without.load_file(path.c_str(), static_cast<UINT>(path.size())), vc::status_ok);
    ASSERT_EQ(with.load_file(path.c_str(), static_cast<UINT>(path.size() + 1)), vc::status_ok);
    EXPECT_EQ(page_rows(with), page_rows(without));
    expect_pattern(with);
    // Only the counted bytes are read: a longer buffer whose first bytes are the path loads it too.
    const std::string longer = path + "-not-part-of-it";
    CVellumcraft counted;
    ASSERT_EQ(counted.load_file(longer.c_str(), static_cast<UINT>(path.size())), vc::status_ok);
    EXPECT_EQ(page_rows(counted), page_rows(without));
}

// No length beyond what the conversion counts (an int) gets a buffer made for it first, in either word size.
TEST_F(LoadFile, ALengthThatCantBeConvertedFailsAndKeepsThePage) {
    CVellumcraft image;
    ASSERT_EQ(load(image, fixture("bmp_8bpp.bmp")), vc::status_ok);
    move_view(image);
    const PageFacts facts = facts_of(image);
    const View view = view_of(image);
    const std::string path = fixture("bmp_4bpp.bmp");
    // The path names a loadable file, so only the length can cause the failure. 0x80000000 is one
    // more than an int holds, and 0xFFFFFFFF would turn into -1 as an int.
    for (const UINT length : {0u, 0x80000000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(image.load_file(path.c_str(), length), vc::status_path_conversion_failed) << length;
        EXPECT_TRUE(facts_of(image) == facts);
        EXPECT_TRUE(view_of(image) == view);
    }
}

TEST_F(LoadFile, AMissingFileAfterALoadLeavesNoImage) {
    CVellumcraft image;
    ASSERT_EQ(load(image, fixture("bmp_8bpp.bmp")), vc::status_ok);
    // The copy shares the block before the failing load. One holder at the end shows that the
    // failed load gave up the object's own share and left the copy's.
    CVellumcraft copy(image);
    const int status = load(image, fixture("no_such_file.bmp"));
    EXPECT_NE(status, vc::status_ok);
    // Without exact statuses the expected value is the status itself, so only the inequality above
    // decides.
    EXPECT_EQ(status, exact_statuses ? vc::status_imaging_failed : status);
    EXPECT_FALSE(image.image_is_valid());
    EXPECT_TRUE(copy.image_is_valid()) << "a copy keeps the old page";
    EXPECT_EQ(holders(block_of(copy)), 1u);
}

TEST_F(LoadFile, AFileNoDecoderKnowsLeavesNoImage) {
    CVellumcraft image;
    ASSERT_EQ(load(image, fixture("bmp_8bpp.bmp")), vc::status_ok);
    const int status = load(image, fixture("not_an_image.txt"));
    EXPECT_TRUE(status == vc::status_unsupported_format || status == vc::status_imaging_failed) << status;
    EXPECT_EQ(status, exact_statuses ? vc::status_unsupported_format : status);
    EXPECT_FALSE(image.image_is_valid());
    // The starting values are all nonzero, so the OR below is 0 only if the getter wrote zero to
    // all three.
    LONG width = -1, height = -1;
    WORD bits = 1;
    image.image_dimensions_get(width, height, bits);
    EXPECT_EQ(width | height | bits, 0);
}

TEST_F(LoadFile, LoadingResetsZoomAndScrollingButMakesNoLayout) {
    CVellumcraft image;
    ASSERT_EQ(load(image, fixture("bmp_4bpp.bmp")), vc::status_ok);
    move_view(image);
    const View before = view_of(image);
    ASSERT_EQ(load(image, fixture("bmp_8bpp.bmp")), vc::status_ok);
    const View after = view_of(image);
    EXPECT_EQ(after.zoom, 100u);
    EXPECT_EQ(after.scroll_x, 0);
    EXPECT_EQ(after.scroll_y, 0);
    // The display rectangle still belongs to the previous layout; a host has to set the device
    // rectangle again after a load. RECT is four LONGs without padding, so memcmp compares just
    // its values.
    EXPECT_EQ(std::memcmp(&after.display, &before.display, sizeof(RECT)), 0);
    RECT rect{};
    image.image_rect_get(rect);
    // Right and bottom are the last column and row, not one past them: 7 x 5 gives 6 and 4.
    EXPECT_EQ(rect.right, 6);
    EXPECT_EQ(rect.bottom, 4);
}

#ifndef _WIN32
// The count includes the folder's dot entries and the descriptor that opendir itself uses. Both
// calls carry the same surplus, so only their difference means anything.
std::size_t open_descriptors() {
    std::size_t count = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (readdir(folder)) ++count;
        closedir(folder);
    }
    return count;
}
#endif

TEST_F(LoadFile, NoFileStaysOpenAfterwards) {
    ScratchFolder scratch;
    const std::string page = scratch.path("page.bmp"), text = scratch.path("text.bmp");
    std::filesystem::copy_file(fixture("bmp_8bpp.bmp"), page);
    std::filesystem::copy_file(fixture("not_an_image.txt"), text);
#ifndef _WIN32
    const std::size_t descriptors = open_descriptors();
#endif
    CVellumcraft image;
    ASSERT_EQ(load(image, page), vc::status_ok);
    EXPECT_NE(load(image, text), vc::status_ok);
#ifndef _WIN32
    EXPECT_EQ(open_descriptors(), descriptors);
#endif
    // The host can overwrite and delete the files at once, whether they loaded or not.
    for (const std::string& path : {page, text}) {
        // On Linux an open file can still be removed, so there the descriptor count is the real
        // check; on Windows a handle left open can make the overwrite or the removal fail.
        SCOPED_TRACE(path);
        {
            // The inner scope closes this stream before the removal, which would otherwise meet
            // the test's own open file.
            std::ofstream overwrite(path, std::ios::binary | std::ios::trunc);
            ASSERT_TRUE(overwrite.good());
            overwrite << "replaced";
        }
        std::error_code error;
        EXPECT_TRUE(std::filesystem::remove(path, error)) << error.message();
    }
}

#ifndef _WIN32
TEST_F(LoadFile, APathThatIsNotValidInTheCodePageFailsAndKeepsThePage) {
    CVellumcraft image;
    ASSERT_EQ(load(image, fixture("bmp_8bpp.bmp")), vc::status_ok);
    const PageFacts facts = facts_of(image);
    // The bytes 0xFF and 0xFE occur nowhere in valid UTF-8. The length passed leaves out the
    // terminating NUL, so the bad bytes alone cause the failure.
    const char bad[] = "/tmp/\xff\xfe.bmp";
    EXPECT_EQ(image.load_file(bad, sizeof bad - 1), vc::status_path_conversion_failed);
    EXPECT_TRUE(facts_of(image) == facts);
}
#endif

}  // namespace
