// Files of many pages through Save (EncoderSaveFlag MultiFrame), SaveAdd (FrameDimensionPage) and SaveAdd
// (Flush): pages decoded from TIFFs and left as they were are copied as their files encode them; pages
// made in memory are encoded. libtiff reads the result page for page.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <string>
#include <vector>

#include "picture_support.h"

namespace {

using namespace Gdiplus;
using vcptest::codec_clsid;
using vcptest::fixture;
using vcptest::GdiplusRunning;
using vcptest::Picture24;
using vcptest::Scratch;
using vcptest::wide;

// Checks saves of many pages by comparing what libtiff finds in the written TIFF with what the
// test expects. A test opens fixtures or paints a picture, starts the save on one bitmap with the
// MultiFrame flag, adds further pages through that same bitmap, and ends with the flush. The
// finished file is then reduced to a list of pages, tags and undecoded bytes together, so a copied
// page can be told from one encoded again. Calls out of that order are expected to answer
// WrongState.
const CLSID tiff = codec_clsid(0x557cf405);
const CLSID png = codec_clsid(0x557cf406);

// One EncoderSaveFlag parameter.
struct SaveFlag {
    explicit SaveFlag(ULONG flag) : value(flag) {
        list.Count = 1;
        list.Parameter[0].Guid = EncoderSaveFlag;
        list.Parameter[0].Type = EncoderParameterValueTypeLong;
        list.Parameter[0].NumberOfValues = 1;
        list.Parameter[0].Value = &value;
    }
    // The parameter list points at this object's own value, so a copied list would still point
    // into the object it came from.
    SaveFlag(const SaveFlag&) = delete;
    ULONG value;
    EncoderParameters list{};
};
const SaveFlag multi_frame(EncoderValueMultiFrame), next_page(EncoderValueFrameDimensionPage), flush(EncoderValueFlush);

// What a page of a TIFF is: its tags that describe the data, and every strip's or tile's bytes.
struct RawPage {
    uint32_t width = 0, height = 0;
    uint16_t compression = 0, bits = 0, samples = 0, photometric = 0;
    float x_resolution = 0, y_resolution = 0;
    std::vector<std::string> pieces;
    // The pieces are compared as stored, still compressed. A page with identical pixels but
    // another strip layout or encoder output is therefore unequal, which is what makes this a test
    // of copying.
    bool operator==(const RawPage& o) const {
        return width == o.width && height == o.height && compression == o.compression && bits == o.bits &&
               samples == o.samples && photometric == o.photometric && x_resolution == o.x_resolution &&
               y_resolution == o.y_resolution && pieces == o.pieces;
    }
};

// A file that does not open gives an empty list, so callers check the number of pages before
// relying on their contents.
std::vector<RawPage> raw_pages(const std::string& path) {
    std::vector<RawPage> pages;
    TIFF* in = TIFFOpen(path.c_str(), "r");
    if (!in) return pages;
    // Opening has already read the first directory, so the body runs once before moving on to the
    // next.
    do {
        RawPage page;
        TIFFGetField(in, TIFFTAG_IMAGEWIDTH, &page.width);
        TIFFGetField(in, TIFFTAG_IMAGELENGTH, &page.height);
        // These three tags have defaults in TIFF and may be left out of a file. The tags read
        // without defaults keep the zeros of RawPage when absent.
        TIFFGetFieldDefaulted(in, TIFFTAG_COMPRESSION, &page.compression);
        TIFFGetFieldDefaulted(in, TIFFTAG_BITSPERSAMPLE, &page.bits);
        TIFFGetFieldDefaulted(in, TIFFTAG_SAMPLESPERPIXEL, &page.samples);
        TIFFGetField(in, TIFFTAG_PHOTOMETRIC, &page.photometric);
        TIFFGetField(in, TIFFTAG_XRESOLUTION, &page.x_resolution);
        TIFFGetField(in, TIFFTAG_YRESOLUTION, &page.y_resolution);
        const bool tiled = TIFFIsTiled(in);
        const uint32_t count = tiled ? TIFFNumberOfTiles(in) : TIFFNumberOfStrips(in);
        // The array belongs to libtiff and goes with the current directory, so it is fetched anew
        // for each page and not freed here.
        uint64_t* lengths = nullptr;
        TIFFGetField(in, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &lengths);
        for (uint32_t i = 0; i < count && lengths; ++i) {
            // The byte counts are of the encoded data, so the buffer fits the raw read exactly.
            std::string piece(static_cast<std::size_t>(lengths[i]), '\0');
            if (tiled)
                TIFFReadRawTile(in, i, &piece[0], static_cast<tmsize_t>(piece.size()));
            else
                TIFFReadRawStrip(in, i, &piece[0], static_cast<tmsize_t>(piece.size()));
            page.pieces.push_back(piece);
        }
        pages.push_back(page);
    } while (TIFFReadDirectory(in));
    TIFFClose(in);
    return pages;
}

class MultiFrameSave : public GdiplusRunning {
protected:
    GpBitmap* open(const std::string& path) {
        GpBitmap* bitmap = nullptr;
        // EXPECT rather than ASSERT, because a fatal assertion returns void and this function
        // returns a bitmap.
        EXPECT_EQ(DllExports::GdipCreateBitmapFromFile(wide(path).c_str(), &bitmap), Ok) << path;
        opened.push_back(bitmap);
        return bitmap;
    }
    void TearDown() override {
        // The bitmaps have to go before the base class shuts GDI+ down. The scratch folder is a
        // member, so it is removed later still, when the fixture is destroyed.
        for (GpBitmap* bitmap : opened) DllExports::GdipDisposeImage(bitmap);
        GdiplusRunning::TearDown();
    }
    std::vector<GpBitmap*> opened;
    Scratch scratch;
};

// Each channel wraps at 256: pixel (1, 1) is 37, 59 and 12, or 0x253b0c, and at x = 7 red is 259 &
// 0xff = 3.
unsigned busy(UINT x, UINT y) { return (x * 37u & 0xff) << 16 | (y * 59u & 0xff) << 8 | ((x * y + 11u) & 0xff); }

TEST_F(MultiFrameSave, PagesDecodedFromTiffsAreCopiedAsTheirFilesEncodeThem) {
    // Group 4, three LZW strip pages of their own resolutions, LZW tiles, JPEG in YCbCr.
    const std::vector<std::string> sources = {"tiff_bilevel_g4.tif", "tiff_pages_mixed.tif", "tiff_3pages_tiles.tif",
                                              "tiff_jpeg_ycbcr.tif"};
    std::vector<RawPage> expected;
    for (const std::string& name : sources)
        for (const RawPage& page : raw_pages(fixture(name))) expected.push_back(page);
    // Without this count, fixtures that failed to open would shrink the expected list unnoticed.
    ASSERT_EQ(expected.size(), 8u);

    const std::string target = scratch.path("document.tif");
    // The bitmap that begins the save carries it to the end: every later page and the flush go
    // through it. It stays open until TearDown.
    GpBitmap* first = nullptr;
    for (const std::string& name : sources) {
        GpBitmap* source = open(fixture(name));
        UINT frames = 0;
        ASSERT_EQ(DllExports::GdipImageGetFrameCount(source, &FrameDimensionPage, &frames), Ok);
        for (UINT frame = 0; frame < frames; ++frame) {
            if (frame > 0) {
                // Each page by a bitmap of its own, as a host would open them.
                source = open(fixture(name));
                // Selecting on a newly opened bitmap leaves the frames of the bitmaps already
                // used, the first above all, as they were.
                ASSERT_EQ(DllExports::GdipImageSelectActiveFrame(source, &FrameDimensionPage, frame), Ok);
            }
            if (!first) {
                first = source;
                ASSERT_EQ(DllExports::GdipSaveImageToFile(first, wide(target).c_str(), &tiff, &multi_frame.list), Ok);
            } else {
                ASSERT_EQ(DllExports::GdipSaveAddImage(first, source, &next_page.list), Ok);
            }
        }
    }
    EXPECT_EQ(scratch.names(), std::vector<std::string>{}) << "nothing is named before the flush";
    ASSERT_EQ(DllExports::GdipSaveAdd(first, &flush.list), Ok);
    EXPECT_EQ(raw_pages(target), expected);
    EXPECT_EQ(DllExports::GdipSaveAdd(first, &flush.list), WrongState) << "flushed once only";
}

TEST_F(MultiFrameSave, PagesMadeInMemoryOrChangedAreEncodedFromTheirPixels) {
    Picture24 made(37, 23, busy);
    GpBitmap* turned = open(fixture("tiff_bilevel_g4.tif"));
    // A quarter turn swaps the sides, so the 5 by 7 page expected below comes from a 7 by 5
    // fixture. The stored Group 4 data no longer matches the pixels and cannot be copied.
    ASSERT_EQ(DllExports::GdipImageRotateFlip(turned, Rotate90FlipNone), Ok);
    const std::string target = scratch.path("document.tif");
    ASSERT_EQ(DllExports::GdipSaveImageToFile(made.bitmap(), wide(target).c_str(), &tiff, &multi_frame.list), Ok);
    ASSERT_EQ(DllExports::GdipSaveAddImage(made.bitmap(), turned, &next_page.list), Ok);
    ASSERT_EQ(DllExports::GdipSaveAdd(made.bitmap(), &flush.list), Ok);
    const std::vector<RawPage> pages = raw_pages(target);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].width, 37u);
    EXPECT_EQ(pages[0].compression, COMPRESSION_LZW);
    EXPECT_EQ(pages[1].width, 5u) << "turned";
    EXPECT_EQ(pages[1].height, 7u);
    EXPECT_NE(pages[1].compression, COMPRESSION_CCITTFAX4) << "encoded again";
}

TEST_F(MultiFrameSave, AnImageDisposedOfBeforeTheFlushLeavesTheTargetAsItWas) {
    const std::string target = scratch.path("document.tif");
    vcptest::write_file(target, "old");
    {
        // The inner scope ends the picture's life with the save still open: its destructor
        // disposes of the bitmap and no flush is ever sent.
        Picture24 made(8, 8, busy);
        ASSERT_EQ(DllExports::GdipSaveImageToFile(made.bitmap(), wide(target).c_str(), &tiff, &multi_frame.list), Ok);
    }
    EXPECT_EQ(vcptest::file_bytes(target), "old");
    // The old file must be the only name in the folder, so an abandoned save may not leave a
    // partial file beside it either.
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"document.tif"});
}

TEST_F(MultiFrameSave, AddingWithoutASaveOfManyFramesIsInTheWrongState) {
    Picture24 first(8, 8, busy), second(8, 8, busy);
    EXPECT_EQ(DllExports::GdipSaveAddImage(first.bitmap(), second.bitmap(), &next_page.list), WrongState);
    EXPECT_EQ(DllExports::GdipSaveAdd(first.bitmap(), &flush.list), WrongState);
    // This bitmap has no save open either, so the answer shows that a missing parameter list is
    // reported ahead of the wrong state.
    EXPECT_EQ(DllExports::GdipSaveAdd(first.bitmap(), nullptr), InvalidParameter);
    // Other encoders write one frame whatever the flag says.
    const std::string single = scratch.path("page.png");
    ASSERT_EQ(DllExports::GdipSaveImageToFile(first.bitmap(), wide(single).c_str(), &png, nullptr), Ok);
    // A completed PNG save leaves nothing open to add to, so the flush is refused just as it was
    // before any save.
    EXPECT_EQ(DllExports::GdipSaveAdd(first.bitmap(), &flush.list), WrongState);
}

}  // namespace
