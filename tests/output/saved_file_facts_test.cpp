// How a save with options stores its pixels, as readers nobody here wrote see the file: Pillow's tags and
// modes (describe_saved.py), libtiff's tiffinfo and pngcheck, and Pillow's pixels against the page's. Native
// only: the readers are the system's.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "independent_decoder.h"
#include "save_options_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using Vellumcrafting::save_options;
using namespace vctest;
namespace vc = Vellumcrafting;

// Over 45 by 21 pixels the sum peaks at 44 * 4 + 20 * 2 = 216, so the mask never wraps and the
// page is a gentle ramp without hard edges.
unsigned smooth_grey(LONG x, LONG y) { return ((x * 4 + y * 2) & 0xff) * 0x010101u; }

// The output of a command, or "failed" when it exits with another status than 0.
std::string run(const std::string& command) {
    std::string output;
    // Error output is dropped, so the result holds standard output alone. A tool that isn't
    // installed makes the shell exit with a nonzero status and therefore also reads as "failed".
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return "failed";
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // The loop above reads to the end before the pipe is closed, so the command is not cut off
    // while still writing. Lines longer than the buffer arrive in pieces and are joined again by
    // the appending.
    return ::pclose(pipe) == 0 ? output : "failed";
}

std::string describe(const std::string& path) {
    std::string script = VC_PILLOW_SCRIPT;
    // This swaps the file name and keeps the folder: "a/b/x.py" becomes "a/b/describe_saved.py".
    // Without a slash, npos + 1 wraps to 0 and the bare name remains.
    script = script.substr(0, script.find_last_of('/') + 1) + "describe_saved.py";
    return run(std::string(VC_PILLOW_PYTHON) + " '" + script + "' '" + path + "'");
}

class SavedFileFacts : public GdiplusTest {
protected:
    ScratchFolder scratch;

    // Saves the pattern's page with the options and answers the file's path.
    std::string saved(unsigned (*pattern)(LONG, LONG), CVellumcraft::save_mode mode, const save_options& options,
                      const char* name) {
        // EXPECT is used because a fatal ASSERT needs a function that returns void. After a failed
        // save the path is still returned, and the test goes on to its own checks with the failure
        // recorded.
        CVellumcraft image;
        EXPECT_TRUE(take_page(image, 45, 21, pattern, 300, 300));
        const std::string path = scratch.path(name);
        EXPECT_EQ(image.save_file(path.c_str(), static_cast<UINT>(path.size()), mode, options), vc::status_ok);
        return path;
    }
};

::testing::AssertionResult pixels_are(const std::string& path, unsigned (*pattern)(LONG, LONG)) {
    // The comparison stops at the first differing pixel and names its place and both colours. The
    // pattern's 0xRRGGBB value must match exactly, so this suits lossless formats.
    IndependentPicture read;
    if (!decode_independently(path, read)) return ::testing::AssertionFailure() << "Pillow could not read it";
    for (int y = 0; y < read.height; ++y)
        for (int x = 0; x < read.width; ++x)
            if (read.rgb(x, y) != pattern(x, y))
                return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " is " << std::hex
                                                     << read.rgb(x, y) << ", not " << pattern(x, y);
    return ::testing::AssertionSuccess();
}

// The facts are searched for as a substring of the script's output, so a row may leave out what it
// doesn't settle, but the facts it names must stand together in the printed order.
struct Expected {
    unsigned (*pattern)(LONG, LONG);
    save_options::compression_kind compression;
    save_options::depth_kind depth;
    const char* facts;  // as describe_saved.py prints them
};

TEST_F(SavedFileFacts, EachTiffCompressionAndDepthIsStoredAsAsked) {
    // In TIFF, photometric 0 means white is zero, 1 black is zero, 2 RGB and 3 a palette. The
    // automatic compression gives Group 4 for the black-and-white page, yet LZW for two_colours,
    // which is also one bit deep but needs its palette. The bits count one sample, so a 24-bit
    // page shows 8 bits and 3 samples.
    const Expected cases[] = {
        {text, save_options::compression_none, save_options::depth_1, "compression=raw photometric=1 bits=1 samples=1"},
        {text, save_options::compression_lzw, save_options::depth_1,
         "compression=tiff_lzw photometric=1 bits=1 samples=1"},
        {text, save_options::compression_ccitt3, save_options::depth_1,
         "compression=group3 photometric=0 bits=1 samples=1"},
        {text, save_options::compression_ccitt4, save_options::depth_1,
         "compression=group4 photometric=0 bits=1 samples=1"},
        {text, save_options::compression_rle, save_options::depth_1,
         "compression=tiff_ccitt photometric=0 bits=1 samples=1"},
        {text, save_options::compression_auto, save_options::depth_auto,
         "compression=group4 photometric=0 bits=1 samples=1"},
        {two_colours, save_options::compression_auto, save_options::depth_auto,
         "compression=tiff_lzw photometric=3 bits=1 samples=1"},
        {greys, save_options::compression_auto, save_options::depth_auto,
         "compression=tiff_lzw photometric=1 bits=8 samples=1"},
        {few_colours, save_options::compression_none, save_options::depth_auto,
         "compression=raw photometric=3 bits=8 samples=1"},
        {busy, save_options::compression_auto, save_options::depth_auto,
         "compression=tiff_lzw photometric=2 bits=8 samples=3"},
        {busy, save_options::compression_none, save_options::depth_24,
         "compression=raw photometric=2 bits=8 samples=3"},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.facts);
        const std::string path =
            saved(c.pattern, CVellumcraft::save_mode_tiff, options_of(0, c.compression, c.depth), "page.tif");
        EXPECT_NE(describe(path).find(c.facts), std::string::npos) << describe(path);
        // With -D tiffinfo also decompresses the image data, so libtiff checks more than the tags.
        // Only its exit status matters here.
        EXPECT_NE(run("tiffinfo -D '" + path + "'"), "failed");
        EXPECT_TRUE(pixels_are(path, c.pattern));
    }
}

TEST_F(SavedFileFacts, PngTakesTheDepthOfItsBitmap) {
    // PNG colour type 0 is grey, 2 is RGB and 3 is a palette. The text and greys pages are
    // therefore stored without a palette, while two_colours keeps one at 1 bit and at 8 bits.
    const Expected cases[] = {
        {text, save_options::compression_default, save_options::depth_auto, "mode=1 bits=1 colour_type=0"},
        {two_colours, save_options::compression_default, save_options::depth_auto, "mode=P bits=1 colour_type=3"},
        {two_colours, save_options::compression_default, save_options::depth_8, "mode=P bits=8 colour_type=3"},
        {greys, save_options::compression_default, save_options::depth_auto, "mode=L bits=8 colour_type=0"},
        {few_colours, save_options::compression_default, save_options::depth_auto, "mode=P bits=8 colour_type=3"},
        {busy, save_options::compression_default, save_options::depth_auto, "mode=RGB bits=8 colour_type=2"},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.facts);
        const std::string path =
            saved(c.pattern, CVellumcraft::save_mode_png, options_of(0, c.compression, c.depth), "page.png");
        EXPECT_NE(describe(path).find(c.facts), std::string::npos) << describe(path);
        EXPECT_NE(run("pngcheck -q '" + path + "'"), "failed");
        EXPECT_TRUE(pixels_are(path, c.pattern));
    }
}

TEST_F(SavedFileFacts, BmpTakesTheDepthOfItsBitmap) {
    // Here the bits count the whole pixel, so RGB shows 24 where the PNG table has 8. The
    // two_colours row at depth_1 must keep its own colours: one bit turns a page black and white
    // only when two palette entries can't hold it.
    const Expected cases[] = {
        {text, save_options::compression_default, save_options::depth_auto, "mode=1 bits=1"},
        {two_colours, save_options::compression_default, save_options::depth_1, "mode=P bits=1"},
        {few_colours, save_options::compression_default, save_options::depth_auto, "mode=P bits=8"},
        {greys, save_options::compression_default, save_options::depth_8, "mode=L bits=8"},
        {busy, save_options::compression_default, save_options::depth_auto, "mode=RGB bits=24"},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.facts);
        const std::string path =
            saved(c.pattern, CVellumcraft::save_mode_bmp, options_of(0, c.compression, c.depth), "page.bmp");
        EXPECT_NE(describe(path).find(c.facts), std::string::npos) << describe(path);
        EXPECT_TRUE(pixels_are(path, c.pattern));
    }
}

TEST_F(SavedFileFacts, JpegTakesItsQualityAndWritesGreyAtDepthEight) {
    const struct {
        unsigned (*pattern)(LONG, LONG);
        int quality;
        save_options::depth_kind depth;
        const char* facts;
    } cases[] = {
        {busy, 100, save_options::depth_default, "mode=RGB components=3 q0=1"},
        {busy, 0, save_options::depth_default, "mode=RGB components=3 q0=8"},  // libjpeg's 75
        {busy, 10, save_options::depth_24, "mode=RGB components=3 q0=80"},
        {busy, 0, save_options::depth_auto, "mode=RGB components=3"},
        {smooth_grey, 0, save_options::depth_auto, "mode=L components=1"},
        {busy, 90, save_options::depth_8, "mode=L components=1 q0=3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.facts);
        const std::string path = saved(c.pattern, CVellumcraft::save_mode_jpeg,
                                       options_of(c.quality, save_options::compression_default, c.depth), "page.jpg");
        // The pixels are not compared, as JPEG is lossy and would not return the pattern exactly.
        EXPECT_NE(describe(path).find(c.facts), std::string::npos) << describe(path);
    }
}

}  // namespace
#endif
