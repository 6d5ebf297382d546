// Saving the page: the order of the failure checks, round trips through each format, the resolution
// written, and failed saves that leave existing files as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "output_support.h"
#ifndef _WIN32
#include "independent_decoder.h"
#endif

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;

// Keeps the low byte of each product, so neighbouring pixels differ sharply and a misplaced pixel
// or swapped channel shows. Pixel (1, 1) is 37, 59 and 12, or 0x253B0C.
unsigned busy(LONG x, LONG y) { return (x * 37u & 0xff) << 16 | (y * 59u & 0xff) << 8 | ((x * y + 11u) & 0xff); }
// Gentle slopes that JPEG can keep closely. On the 37 x 23 page red reaches 36 * 4 = 144 and green
// 22 * 6 = 132, so neither spills into the next channel.
unsigned smooth(LONG x, LONG y) {
    return static_cast<unsigned>(x * 4) << 16 | static_cast<unsigned>(y * 6) << 8 | 0x80u;
}

// Binary mode keeps line ends untranslated, so comparisons are byte for byte. A file that cannot
// be opened gives an empty string.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SaveFile : public GdiplusTest {
protected:
    ScratchFolder scratch;
    // Takes the mode as an int so that tests can pass values outside the enumeration. The length
    // leaves out the terminating NUL.
    static int save(const CVellumcraft& image, const std::string& path, int mode) {
        return image.save_file(path.c_str(), static_cast<UINT>(path.size()),
                               static_cast<CVellumcraft::save_mode>(mode));
    }
};

// The first check that fails decides: path conversion, then the mode, then the image.
TEST_F(SaveFile, TheChecksComeInTheirOrder) {
    // Has no image, so every row of the table could fail for that reason too; a path or mode
    // status therefore proves that its check came first.
    const CVellumcraft empty;
    const std::string path = scratch.path("page.bmp");
    const UINT length = static_cast<UINT>(path.size());
    struct Case {
        UINT length;
        int mode;
        int status;
    } cases[] = {
        {0, CVellumcraft::save_mode_bmp, vc::status_path_conversion_failed},
        {0, 0, vc::status_path_conversion_failed},
        {0, 5, vc::status_path_conversion_failed},
        {0x80000000u, CVellumcraft::save_mode_bmp, vc::status_path_conversion_failed},
        {0xFFFFFFFFu, 5, vc::status_path_conversion_failed},
        {length, 0, vc::status_unsupported_save_mode},
        {length, 5, vc::status_unsupported_save_mode},
        {length, -1, vc::status_unsupported_save_mode},
        {length, CVellumcraft::save_mode_bmp, vc::status_null_pointer},
        {length, CVellumcraft::save_mode_png, vc::status_null_pointer},
    };
    // Rows with two faults settle the order: length 0 with mode 5 must answer for the path.
    // 0x80000000 is one more than a signed 32-bit int can hold, so a length that large is refused,
    // not wrapped to a negative one.
    for (const Case& c : cases) {
        EXPECT_EQ(empty.save_file(path.c_str(), c.length, static_cast<CVellumcraft::save_mode>(c.mode)), c.status)
            << "length " << c.length << ", mode " << c.mode;
    }
    // With an image present the same two refusals must hold, and they must come before any file is
    // created, which the empty folder shows.
    CVellumcraft full;
    ASSERT_TRUE(take_page(full, 4, 2, busy));
    EXPECT_EQ(save(full, path, 0), vc::status_unsupported_save_mode);
    EXPECT_EQ(full.save_file(path.c_str(), 0, CVellumcraft::save_mode_bmp), vc::status_path_conversion_failed);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.root()));
}

#ifndef _WIN32
// Bytes that are not UTF-8 do not convert in the stand-in's ANSI code page, whatever the mode.
TEST_F(SaveFile, APathThatDoesNotConvertFailsBeforeTheMode) {
    const CVellumcraft empty;
    // The array has no terminating NUL, so the call passes its length, 3. Mode 5 is unsupported as
    // well, which makes the path status proof of the order.
    const char bad[] = {'\xff', '\xfe', 'x'};
    EXPECT_EQ(empty.save_file(bad, 3, static_cast<CVellumcraft::save_mode>(5)), vc::status_path_conversion_failed);
}
#endif

// One output format. exact says whether the pixels survive unchanged; it selects the busy pattern
// and full equality, or the smooth pattern and a tolerance.
struct FormatCase {
    const char* extension;
    CVellumcraft::save_mode mode;
    bool exact;
};

const FormatCase formats[] = {{"bmp", CVellumcraft::save_mode_bmp, true},
                              {"png", CVellumcraft::save_mode_png, true},
                              {"tif", CVellumcraft::save_mode_tiff, true},
                              {"jpg", CVellumcraft::save_mode_jpeg, false}};

// Largest difference of one channel between the page and the pattern.
int largest_difference(const CVellumcraft& image, LONG width, LONG height, unsigned (*pattern)(LONG, LONG)) {
    int largest = 0;
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x)
            for (int shift : {0, 8, 16}) {
                // Shifts of 0, 8 and 16 pick blue, green and red. Converting to int before
                // subtracting lets the difference go negative, as abs needs.
                const int got = (page_pixel(image, x, y) >> shift) & 0xff, want = (pattern(x, y) >> shift) & 0xff;
                largest = std::max(largest, std::abs(got - want));
            }
    return largest;
}

TEST_F(SaveFile, EachFormatReadsBackWithItsPixelsAndTheResolution) {
    for (const FormatCase& f : formats) {
        SCOPED_TRACE(f.extension);
        CVellumcraft image;
        ASSERT_TRUE(take_page(image, 37, 23, f.exact ? busy : smooth));
        // Different values per axis, so a format that wrote them the wrong way round would fail.
        image.image_resolution_set(300, 150);
        const std::string path = scratch.path(std::string("page.") + f.extension);
        ASSERT_EQ(save(image, path, f.mode), vc::status_ok);

        CVellumcraft loaded;
        ASSERT_EQ(load(loaded, path), vc::status_ok);
        // An exact format must match in every pixel; JPEG may be off by up to 24 of 255 in any
        // channel.
        if (f.exact)
            EXPECT_TRUE(page_is(loaded, 37, 23, busy));
        else
            EXPECT_LE(largest_difference(loaded, 37, 23, smooth), 24);
        LONG x = 0, y = 0;
        loaded.image_resolution_get(x, y);
        EXPECT_EQ(x, 300);
        EXPECT_EQ(y, 150);
    }
}

#ifndef _WIN32
// Pillow, a decoder nobody here wrote, reads what save_file wrote.
TEST_F(SaveFile, AnIndependentDecoderReadsEveryFormat) {
    for (const FormatCase& f : formats) {
        SCOPED_TRACE(f.extension);
        CVellumcraft image;
        ASSERT_TRUE(take_page(image, 37, 23, f.exact ? busy : smooth));
        image.image_resolution_set(300, 150);
        const std::string path = scratch.path(std::string("pillow.") + f.extension);
        ASSERT_EQ(save(image, path, f.mode), vc::status_ok);
        IndependentPicture read;
        ASSERT_TRUE(decode_independently(path, read));
        ASSERT_EQ(read.width, 37);
        ASSERT_EQ(read.height, 23);
        // The margin allows for formats that store whole pixels per metre: 150 dpi becomes 5906,
        // which reads back as 150.0124, and 300 dpi becomes 11811, which reads back as 299.9994.
        EXPECT_NEAR(read.dpi_x, 300.0, 0.02);
        EXPECT_NEAR(read.dpi_y, 150.0, 0.02);
        int largest = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x)
                for (int shift : {0, 8, 16}) {
                    // The expected colour comes from the function the page was built with, not
                    // from the page, so an import error cannot cancel out a save error.
                    const unsigned want = (f.exact ? busy : smooth)(x, y);
                    largest = std::max(largest, std::abs(static_cast<int>((read.rgb(x, y) >> shift) & 0xff) -
                                                         static_cast<int>((want >> shift) & 0xff)));
                }
        EXPECT_LE(largest, f.exact ? 0 : 24);
    }
}
#endif

TEST_F(SaveFile, ALengthThatCountsTheTerminatingNulNamesTheSameFile) {
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 4, 2, busy));
    const std::string path = scratch.path("page.png");
    // c_str() ends in a NUL, so size() + 1 still lies inside the string's buffer.
    ASSERT_EQ(image.save_file(path.c_str(), static_cast<UINT>(path.size() + 1), CVellumcraft::save_mode_png),
              vc::status_ok);
    EXPECT_TRUE(std::filesystem::exists(path));
    // Exactly one entry in the folder rules out a second file under a name with the NUL left in
    // it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.root()), {}), 1);
}

// Everything is recorded before the first save, so the comparisons afterwards cover the effect of
// both.
TEST_F(SaveFile, SavingTwiceChangesNeitherThePageNorTheView) {
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 5, 3, busy, 300, 150));
    move_view(image);
    const PageFacts facts = facts_of(image);
    const View view = view_of(image);
    const BITMAPINFOHEADER header = header_of(image);
    const std::vector<BYTE> rows = page_rows(image);
    const std::string first = scratch.path("first.bmp"), second = scratch.path("second.bmp");
    ASSERT_EQ(save(image, first, CVellumcraft::save_mode_bmp), vc::status_ok);
    ASSERT_EQ(save(image, second, CVellumcraft::save_mode_bmp), vc::status_ok);
    // Equal files also show that the first save left nothing behind in the object that alters the
    // next one.
    EXPECT_EQ(file_bytes(first), file_bytes(second));
    EXPECT_TRUE(facts_of(image) == facts);
    EXPECT_TRUE(view_of(image) == view);
    // The block's handle serves directly as a pointer to its header, which works because the page
    // sits in fixed memory.
    EXPECT_EQ(std::memcmp(&header, block_of(image), sizeof header), 0);
    EXPECT_EQ(page_rows(image), rows);
}

TEST_F(SaveFile, AResolutionGdiplusRefusesLeavesTheBitmapsOwnAndTheSaveGoesOn) {
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 4, 2, busy));
    // Zero and negative dots per inch. The save must still answer status_ok, and the test checks
    // the pixels read back but not the resolution.
    image.image_resolution_set(0, -5);
    const std::string path = scratch.path("page.bmp");
    EXPECT_EQ(save(image, path, CVellumcraft::save_mode_bmp), vc::status_ok);
    CVellumcraft loaded;
    ASSERT_EQ(load(loaded, path), vc::status_ok);
    EXPECT_TRUE(page_is(loaded, 4, 2, busy));
}

TEST_F(SaveFile, AFailedSaveLeavesExistingFilesAsTheyWere) {
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 4, 2, busy));
    const std::string kept = scratch.path("kept.bmp");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // saves start.
    std::ofstream(kept, std::ios::binary) << "keep me";
    EXPECT_EQ(save(image, scratch.path("missing/kept.bmp"), CVellumcraft::save_mode_bmp), vc::status_save_failed);
#ifndef _WIN32
    // Under Wine, run as root here, a read-only file can be written, so this half runs natively only.
    std::filesystem::permissions(kept, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    EXPECT_EQ(save(image, kept, CVellumcraft::save_mode_bmp), vc::status_save_failed);
    std::filesystem::permissions(kept, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
#endif
    EXPECT_EQ(file_bytes(kept), "keep me");
    // The count also shows that the failed save did not create the folder "missing".
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.root()), {}), 1) << "no partial file is left";
}

TEST_F(SaveFile, AnExistingWritableFileIsReplaced) {
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 4, 2, busy));
    const std::string path = scratch.path("page.bmp");
    // Closed at the end of the statement, so the save does not meet an open file. The load below
    // can succeed only if this text has been overwritten.
    std::ofstream(path, std::ios::binary) << "an older file, longer than nothing";
    ASSERT_EQ(save(image, path, CVellumcraft::save_mode_bmp), vc::status_ok);
    CVellumcraft loaded;
    ASSERT_EQ(load(loaded, path), vc::status_ok);
    EXPECT_TRUE(page_is(loaded, 4, 2, busy));
}

}  // namespace
