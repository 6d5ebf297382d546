// GdipImageSelectActiveFrame: the chosen frame replaces the bitmap's pixels; a frame that can't be had
// leaves the bitmap showing the one it had.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "picture_support.h"

namespace {

using namespace Gdiplus;
using vcptest::fixture;
using vcptest::wide;

struct Opened {
    GpBitmap* bitmap = nullptr;
    explicit Opened(const std::string& name, bool in_fixtures = true) {
        const std::u16string path = wide(in_fixtures ? fixture(name) : name);
        EXPECT_EQ(DllExports::GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(path.c_str()), &bitmap), Ok);
    }
    ~Opened() {
        if (bitmap) DllExports::GdipDisposeImage(bitmap);
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;

    Status select(const GUID& dimension, UINT frame) {
        return DllExports::GdipImageSelectActiveFrame(bitmap, &dimension, frame);
    }
    UINT width() {
        UINT w = 0;
        DllExports::GdipGetImageWidth(bitmap, &w);
        return w;
    }
    ARGB pixel(INT x, INT y) {
        ARGB argb = 0;
        EXPECT_EQ(DllExports::GdipBitmapGetPixel(bitmap, x, y, &argb), Ok);
        return argb;
    }
    // Every pixel, top row first, after the width and height.
    std::vector<ARGB> pixels() {
        UINT h = 0;
        DllExports::GdipGetImageHeight(bitmap, &h);
        std::vector<ARGB> all{width(), h};
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < width(); ++x) all.push_back(pixel(INT(x), INT(y)));
        return all;
    }
};

class ActiveFrame : public vcptest::GdiplusRunning {};

TEST_F(ActiveFrame, TheChosenFrameIsDecodedAndAnyFrameCanBeChosenAgain) {
    Opened tiff("tiff_pages_mixed.tif");
    EXPECT_EQ(tiff.width(), 7u);
    ASSERT_EQ(tiff.select(FrameDimensionPage, 1), Ok);
    EXPECT_EQ(tiff.width(), 9u);
    REAL dpi = 0;
    DllExports::GdipGetImageHorizontalResolution(tiff.bitmap, &dpi);
    EXPECT_EQ(dpi, 200.0f);
    ASSERT_EQ(tiff.select(FrameDimensionPage, 0), Ok);
    EXPECT_EQ(tiff.width(), 7u);
    UINT frames = 0;
    DllExports::GdipImageGetFrameCount(tiff.bitmap, &FrameDimensionPage, &frames);
    EXPECT_EQ(frames, 3u);
}

TEST_F(ActiveFrame, AFrameThatCantBeHadLeavesTheBitmapAsItWas) {
    struct Case {
        const char* name;
        const GUID* dimension;
        UINT frame;
        Status expected;
    };
    const Case cases[] = {
        {"tiff_pages_mixed.tif", &FrameDimensionPage, 3, InvalidParameter},
        {"tiff_pages_mixed.tif", &FrameDimensionTime, 1, InvalidParameter},
        {"gif_disposal.gif", &FrameDimensionPage, 1, InvalidParameter},
        {"gif_frame_off_screen.gif", &FrameDimensionTime, 3, GenericError},
        {"png_rgb_300x150dpi.png", &FrameDimensionPage, 1, InvalidParameter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " frame " + std::to_string(c.frame));
        Opened opened(c.name);
        const UINT width = opened.width();
        const ARGB corner = opened.pixel(0, 0);
        EXPECT_EQ(opened.select(*c.dimension, c.frame), c.expected);
        EXPECT_EQ(opened.width(), width);
        EXPECT_EQ(opened.pixel(0, 0), corner);
    }
    Opened single("png_rgb_300x150dpi.png");
    EXPECT_EQ(single.select(FrameDimensionPage, 0), Ok);
    EXPECT_EQ(DllExports::GdipImageSelectActiveFrame(nullptr, &FrameDimensionPage, 0), InvalidParameter);
    EXPECT_EQ(DllExports::GdipImageSelectActiveFrame(single.bitmap, nullptr, 0), InvalidParameter);
}

// What a decode learns of a file (where its pages lie, the screen a GIF frame leaves) serves the next decode of
// the same file: each frame is the same whatever was chosen before it, in the same bitmap or another.
TEST_F(ActiveFrame, EachFrameIsTheSameWhateverWasChosenBefore) {
    struct Case {
        const char* name;
        const GUID* dimension;
        UINT frames;
    } cases[] = {{"gif_disposal.gif", &FrameDimensionTime, 4}, {"tiff_pages_mixed.tif", &FrameDimensionPage, 3}};
    const std::vector<std::vector<UINT>> orders = {{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 3, 0, 2}, {2, 2, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<UINT, std::vector<ARGB>> first_seen;
        for (const auto& order : orders) {
            Opened shared(c.name);
            for (UINT frame : order) {
                if (frame >= c.frames) continue;
                SCOPED_TRACE(frame);
                ASSERT_EQ(shared.select(*c.dimension, frame), Ok);
                Opened own(c.name);
                ASSERT_EQ(own.select(*c.dimension, frame), Ok);
                const std::vector<ARGB> seen = shared.pixels();
                EXPECT_EQ(own.pixels(), seen);
                if (!first_seen.count(frame)) first_seen[frame] = seen;
                EXPECT_EQ(seen, first_seen[frame]);
            }
        }
    }
}

// A file written again between two decodes is read afresh: nothing learnt of the old one is used.
TEST_F(ActiveFrame, AFileWrittenAgainIsReadAfresh) {
    vcptest::Scratch scratch;
    const std::string path = scratch.path("pages");
    for (const auto& [before, after] : {std::pair<const char*, const char*>{"gif_disposal.gif", "gif_animated.gif"},
                                        {"tiff_pages_mixed.tif", "tiff_3pages_strips.tif"}}) {
        SCOPED_TRACE(after);
        const GUID& dimension =
            std::string(after).find(".gif") != std::string::npos ? FrameDimensionTime : FrameDimensionPage;
        vcptest::write_file(path, vcptest::file_bytes(fixture(before)));
        {
            Opened old(path, false);
            ASSERT_EQ(old.select(dimension, 1), Ok);
            ASSERT_EQ(old.select(dimension, 2), Ok);
        }
        vcptest::write_file(path, vcptest::file_bytes(fixture(after)));
        Opened fresh(path, false), reference(after);
        for (UINT frame : {1u, 2u}) {
            ASSERT_EQ(fresh.select(dimension, frame), Ok);
            ASSERT_EQ(reference.select(dimension, frame), Ok);
            EXPECT_EQ(fresh.pixels(), reference.pixels()) << frame;
        }
    }
}

// A GIF of a 2 x 1 screen: frame 0 fills it with colour 1 of the global table, frame 1 puts colour 0 at (1, 0).
std::string two_frame_gif(const char* colour_one) {
    return std::string("GIF89a\x02\x00\x01\x00\x80\x00\x00\x00\x00\x00", 16) + std::string(colour_one, 3) +
           std::string("\x2c\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x4c\x0a\x00", 15) +
           std::string("\x2c\x01\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00", 15) + ";";
}

// A file rewritten in place within one tick of the clock keeps its inode, length and time of writing: what
// was learnt of the old one (the screen its frame 0 left) is still not used for it. The time is set back here
// to make the tick certain.
TEST_F(ActiveFrame, AFileRewrittenWithTheSameLengthAndTimeIsReadAfresh) {
    vcptest::Scratch scratch;
    const std::string path = scratch.path("frames.gif");
    vcptest::write_file(path, two_frame_gif("\xff\x80\x00"));
    struct stat first {};
    ASSERT_EQ(::stat(path.c_str(), &first), 0);
    {
        Opened old(path, false);
        EXPECT_EQ(old.pixel(0, 0), 0xffff8000u);
    }
    const std::string other = two_frame_gif("\x00\x80\xff");
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(other.data(), 1, other.size(), f), other.size());
    std::fclose(f);
    const struct timespec times[2] = {first.st_atim, first.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    Opened fresh(path, false);
    ASSERT_EQ(fresh.select(FrameDimensionTime, 1), Ok);
    EXPECT_EQ(fresh.pixel(0, 0), 0xff0080ffu);
    EXPECT_EQ(fresh.pixel(1, 0), 0xff000000u);
}

}  // namespace
