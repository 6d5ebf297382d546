// The document writer: pages of their own sizes, options and resolutions in one TIFF that appears whole at
// the end, or not at all, and every call refused in its order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output_support.h"
#include "scratch_files.h"
#ifndef _WIN32
#include <tiffio.h>

#include "independent_decoder.h"
#endif

namespace {

using Vellumcrafting::CDocumentWriter;
using Vellumcrafting::CVellumcraft;
using Vellumcrafting::save_options;
using namespace vctest;
namespace vc = Vellumcrafting;
namespace fs = std::filesystem;

// Builds multi-page TIFFs in a scratch folder and checks what ends up on disk. The patterns
// compute a pixel's colour from its coordinates alone, so the function that makes a page is also
// the answer when the page is read back. A document goes through document_begin, one page_add per
// page and document_end, and the tests walk that path, leave it early or break its order. The
// table of pages drives both the writing and the reading, and the scratch folder's list of names
// shows whether anything else was left behind.
unsigned colours(LONG x, LONG y) { return static_cast<unsigned>((x * 37) & 0xff) << 16 | ((y * 59) & 0xff) << 8 | 7u; }
// Blocks three pixels wide and two high in only two colours, which is what lets the automatic
// depth settle on 1 bit. Pixel (0, 0) is black and (3, 0) white.
unsigned black_and_white(LONG x, LONG y) { return (x / 3 + y / 2) % 2 ? 0xffffffu : 0u; }
// The factor copies one byte into all three channels: (1, 1) gives 16, so 0x101010.
unsigned greys(LONG x, LONG y) { return static_cast<unsigned>((x * 11 + y * 5) & 0xff) * 0x010101u; }

// One page to write and what must come back; the pattern both draws and checks it.
struct PageCase {
    LONG width, height;
    unsigned (*pattern)(LONG, LONG);
    LONG dpi_x, dpi_y;
    save_options options;
};

// Fields other than these two keep their defaults, so a case differs from save_options() only
// where it says so.
save_options with(save_options::compression_kind compression, save_options::depth_kind depth) {
    save_options options;
    options.compression = compression;
    options.depth = depth;
    return options;
}

// The order here is the page order in the file, and the tests count on three entries. Horizontal
// and vertical resolutions differ on two pages, so swapping them would be noticed.
const PageCase pages[] = {
    {37, 23, colours, 300, 150, save_options()},
    {40, 30, black_and_white, 200, 200, with(save_options::compression_auto, save_options::depth_auto)},
    {20, 10, greys, 72, 96, with(save_options::compression_lzw, save_options::depth_8)},
};

class DocumentWriter : public GdiplusTest {
protected:
    std::string path(const std::string& name) const { return scratch.path(name); }
    // The length goes along explicitly. The path string is gone when this returns, long before
    // document_end writes the file.
    int begin(CDocumentWriter& writer, const std::string& name) {
        const std::string target = path(name);
        return writer.document_begin(target.c_str(), static_cast<UINT>(target.size()));
    }
    void write(const std::string& name, const std::string& text) { write_text(scratch.path(name), text); }
    std::string read(const std::string& name) { return read_text(scratch.path(name)); }
    std::vector<std::string> names() { return names_in(scratch.root()); }
    // Adds every page of the table.
    void add_pages(CDocumentWriter& writer) {
        for (const PageCase& c : pages) {
            // Each page is destroyed at the end of its round, before document_end, so the document
            // must not need the pages it was given.
            CVellumcraft page;
            ASSERT_TRUE(take_page(page, c.width, c.height, c.pattern, c.dpi_x, c.dpi_y));
            ASSERT_EQ(writer.page_add(page, c.options), vc::status_ok);
        }
    }
    ScratchFolder scratch;
};

TEST_F(DocumentWriter, PagesOfTheirOwnSizesOptionsAndResolutionsReadBackPageForPage) {
    CDocumentWriter writer;
    ASSERT_EQ(begin(writer, "document.tif"), vc::status_ok);
    add_pages(writer);
    UINT count = 0;
    writer.page_count_get(count);
    EXPECT_EQ(count, 3u);
    ASSERT_EQ(writer.document_end(), vc::status_ok);
    writer.page_count_get(count);
    EXPECT_EQ(count, 0u) << "the writer has no document begun after the end";

    const std::string document = path("document.tif");
    for (UINT i = 0; i < 3; ++i) {
        const PageCase& c = pages[i];
        CVellumcraft read;
        // Page indexes start at 0, and each page is loaded into a fresh object so that nothing
        // carries over from the one before.
        ASSERT_EQ(read.load_file_page(document.c_str(), static_cast<UINT>(document.size()), i), vc::status_ok) << i;
        UINT in_file = 0;
        read.page_count_get(in_file);
        EXPECT_EQ(in_file, 3u);
        EXPECT_TRUE(page_is(read, c.width, c.height, c.pattern)) << "page " << i;
        LONG x = 0, y = 0;
        read.image_resolution_get(x, y);
        // The DIB holds whole pixels per metre: 300 dpi becomes 11811, which is 299.9994 dpi, so
        // equality needs the way back to round.
        EXPECT_EQ(x, c.dpi_x) << "page " << i;
        EXPECT_EQ(y, c.dpi_y) << "page " << i;
#ifndef _WIN32
        // A second decoder catches a mistake that the library's writer and reader share and so
        // would not notice.
        IndependentPicture pillow;
        ASSERT_TRUE(decode_independently(document, pillow, static_cast<int>(i)));
        ASSERT_EQ(pillow.width, c.width);
        for (LONG py = 0; py < c.height; ++py)
            for (LONG px = 0; px < c.width; ++px) ASSERT_EQ(pillow.rgb(px, py), c.pattern(px, py)) << i;
#endif
    }
#ifndef _WIN32
    // The black-and-white page is a 1-bit Group 4 page; the grey one 8-bit LZW. (Wine's GDI+ writes every
    // page uncompressed, whatever it is asked.)
    TIFF* tiff = TIFFOpen(document.c_str(), "r");
    ASSERT_TRUE(tiff);
    // Compression and bits per sample, not per pixel, so the colour page shows 8 just as the grey
    // one does. The first row is what default options give.
    const uint16_t expected[3][2] = {{COMPRESSION_LZW, 8}, {COMPRESSION_CCITTFAX4, 1}, {COMPRESSION_LZW, 8}};
    for (int i = 0; i < 3; ++i) {
        uint16_t compression = 0, bits = 0;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
        EXPECT_EQ(compression, expected[i][0]) << "page " << i;
        EXPECT_EQ(bits, expected[i][1]) << "page " << i;
        // This also moves on to the next page. It answers 0 after the last one, so the file holds
        // exactly three.
        EXPECT_EQ(TIFFReadDirectory(tiff), i < 2 ? 1 : 0);
    }
    TIFFClose(tiff);
#endif
}

// Three documents go over the same existing file: one abandoned, one destroyed without an end, one
// ended. Only the last may change it.
TEST_F(DocumentWriter, TheFileAppearsWholeAtTheEndOrNotAtAll) {
    write("document.tif", "old");
    {
        CDocumentWriter writer;
        ASSERT_EQ(begin(writer, "document.tif"), vc::status_ok);
        add_pages(writer);
        EXPECT_EQ(read("document.tif"), "old") << "nothing is written before the end";
        EXPECT_EQ(names(), std::vector<std::string>{"document.tif"});
        writer.document_abandon();
        EXPECT_EQ(writer.document_end(), vc::status_save_failed) << "abandoned";
    }
    {
        // The scope destroys the writer while it still holds three pages; its destructor has to
        // drop them without touching the target.
        CDocumentWriter writer;
        ASSERT_EQ(begin(writer, "document.tif"), vc::status_ok);
        add_pages(writer);
    }  // destroyed unended
    EXPECT_EQ(read("document.tif"), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"document.tif"});

    CDocumentWriter writer;
    ASSERT_EQ(begin(writer, "document.tif"), vc::status_ok);
    add_pages(writer);
    ASSERT_EQ(writer.document_end(), vc::status_ok);
    EXPECT_NE(read("document.tif"), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"document.tif"});
}

TEST_F(DocumentWriter, RefusesEachCallInItsOrder) {
    CDocumentWriter writer;
    CVellumcraft page, empty;
    ASSERT_TRUE(take_page(page, 4, 3, colours));
    EXPECT_EQ(writer.page_add(page), vc::status_save_failed) << "no document begun";
    EXPECT_EQ(writer.document_end(), vc::status_save_failed) << "no document begun";
    // The text is a usable name, so the refusal comes from the zero length alone.
    EXPECT_EQ(writer.document_begin("x.tif", 0), vc::status_path_conversion_failed);
    // The cast selects the overload for wide paths.
    EXPECT_EQ(writer.document_begin(static_cast<const WCHAR*>(nullptr)), vc::status_null_pointer);
    // Path and length agree here, which leaves the format as the only thing to refuse.
    EXPECT_EQ(writer.document_begin("x.tif", 5, static_cast<CDocumentWriter::document_format>(99)),
              vc::status_unsupported_save_mode);

    write("kept.tif", "keep me");
    // Beginning works after three refused begins, so a refusal does not spoil the writer.
    ASSERT_EQ(begin(writer, "kept.tif"), vc::status_ok);
    EXPECT_EQ(writer.page_add(empty), vc::status_null_pointer);
    save_options quality;
    quality.quality = 80;
    EXPECT_EQ(writer.page_add(page, quality), vc::status_unsupported_save_options);
    // Both refused pages left the document empty, and ending an empty document must not replace
    // the existing file.
    EXPECT_EQ(writer.document_end(), vc::status_null_pointer) << "no page was added";
    EXPECT_EQ(read("kept.tif"), "keep me");

    // A missing folder is not noticed at the beginning; the error surfaces when the end tries to
    // write. The folder is not created either.
    ASSERT_EQ(begin(writer, "missing/document.tif"), vc::status_ok);
    ASSERT_EQ(writer.page_add(page), vc::status_ok);
    EXPECT_EQ(writer.document_end(), vc::status_save_failed);
    EXPECT_EQ(names(), std::vector<std::string>{"kept.tif"});
}

TEST_F(DocumentWriter, BeginsAtAWidePath) {
    CDocumentWriter writer;
    // The name is spelled in UTF-8 bytes. Neither j nor the dot is a hex digit, so each escape
    // ends where it should.
    const std::string name = "d\xc3\xa9j\xc3\xa0.tif";  // déjà.tif
    // u8path reads the bytes as UTF-8 whatever the locale, and the cast below relies on WCHAR
    // being a 16-bit unit.
    const std::u16string wide = fs::u8path(path(name)).u16string();
    ASSERT_EQ(writer.document_begin(reinterpret_cast<const WCHAR*>(wide.c_str())), vc::status_ok);
    CVellumcraft page;
    ASSERT_TRUE(take_page(page, 6, 5, colours));
    ASSERT_EQ(writer.page_add(page), vc::status_ok);
    ASSERT_EQ(writer.document_end(), vc::status_ok);
    EXPECT_TRUE(fs::exists(fs::path(wide)));
}

}  // namespace
