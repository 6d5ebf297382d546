// PDF documents: each kind of page written as the file holds it or encoded, checked by readers written
// elsewhere (qpdf, pdfimages, Pillow; the native build), and every failure leaving no file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "output/pdf/pdf_document.h"
#include "output_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;
namespace pdf = Vellumcrafting::pdf;

// A page of the document: a file's page, what the checker must find it encoded as, and the file it must
// give back (the input itself, or for a page that is decoded, the page as the library holds it, saved as
// BMP).
struct FilePage {
    const char* file;
    UINT page;
    const char* kind;  // ccitt, jpeg or lossless
    bool decoded;
};

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The folder's files, to show that a document leaves nothing else behind.
std::vector<std::string> listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

class PdfDocument : public GdiplusTest {
protected:
    ScratchFolder scratch;

    static int begin(pdf::PdfDocument& document, const std::string& path, const pdf::DocumentSettings& settings = {}) {
        return document.begin(path.c_str(), static_cast<UINT>(path.size()), settings);
    }
    static int add(pdf::PdfDocument& document, const std::string& path, UINT page = 0) {
        return document.add_file_page(path.c_str(), static_cast<UINT>(path.size()), page);
    }

    // Runs the checker over the document: qpdf, the images' encodings, their pixels or bytes, the pages' sizes.
    ::testing::AssertionResult checked(const std::string& document, const std::vector<std::string>& pages) {
#ifdef _WIN32
        (void)pages;
        const std::string bytes = file_bytes(document);
        if (bytes.compare(0, 8, "%PDF-1.4") != 0 || bytes.size() < 6 || bytes.substr(bytes.size() - 6) != "%%EOF\n")
            return ::testing::AssertionFailure() << document << " is no whole PDF";
        return ::testing::AssertionSuccess();
#else
        std::string command = std::string(VC_PILLOW_PYTHON) + " " + VC_CHECK_PDF + " " + document;
        for (const std::string& page : pages) command += " " + page;
        if (std::system(command.c_str()) != 0) return ::testing::AssertionFailure() << command;
        return ::testing::AssertionSuccess();
#endif
    }

    // The checker's expectation of a page: the fixture itself, or the decoded page saved beside the document.
    std::string expectation(const FilePage& page, pdf::Paper paper = pdf::Paper::own_size) {
        std::string source = fixture(page.file);
        UINT number = page.page;
        if (page.decoded) {
            CVellumcraft image;
            EXPECT_EQ(image.load_file_page(source.c_str(), static_cast<UINT>(source.size()), page.page), vc::status_ok);
            source = scratch.path(std::string(page.file) + "." + std::to_string(page.page) + ".bmp");
            EXPECT_EQ(image.save_file(source.c_str(), static_cast<UINT>(source.size()), CVellumcraft::save_mode_bmp),
                      vc::status_ok);
            number = 0;
        }
        const char* sheet = paper == pdf::Paper::a4 ? "a4" : paper == pdf::Paper::letter ? "letter" : "own";
        return std::string(page.kind) + "," + source + "," + std::to_string(number) + "," + sheet;
    }
};

// Every page that goes in as its file holds it, and a few that must be decoded, in one document.
const FilePage file_pages[] = {
    {"pdf_g4_strips.tif", 0, "ccitt", false},  // four strips, four images edge to edge
    {"pdf_g4_pages.tif", 0, "ccitt", false},
    {"pdf_g4_pages.tif", 2, "ccitt", false},     // no resolution: 96 dpi
    {"pdf_g4_pages.tif", 1, "ccitt", false},     // 300 x 150 dpi, found again after page 2
    {"tiff_bilevel_g4.tif", 0, "ccitt", false},  // min-is-black
    {"jpeg_rgb_420_progressive.jpg", 0, "jpeg", false},
    {"jpeg_grey.jpg", 0, "jpeg", false},
    {"jpeg_rgb_dpcm.jpg", 0, "jpeg", false},
    {"jpeg_rgb_300x150dpi.jpg", 0, "jpeg", false},
    {"png_palette4.png", 0, "lossless", false},
    {"png_palette8.png", 0, "lossless", false},
    {"png_grey1.png", 0, "lossless", false},
    {"png_grey.png", 0, "lossless", false},
    {"png_rgb_300x150dpi.png", 0, "lossless", false},
    {"png_rgb16.png", 0, "lossless", true},  // 16 bits a sample
    {"png_rgba.png", 0, "lossless", true},   // alpha: composed over black by the decoder
    {"png_rgb_interlaced.png", 0, "lossless", true},
    {"png_palette_trns.png", 0, "lossless", true},
    {"bmp_24bpp_300x150dpi.bmp", 0, "lossless", true},
    {"tiff_3pages_strips.tif", 1, "lossless", true},  // LZW
};

TEST_F(PdfDocument, FilesGoInAsTheyAreOrDecodedAndReadBackExactly) {
    const std::string target = scratch.path("pages.pdf");
    pdf::PdfDocument document;
    ASSERT_EQ(begin(document, target), vc::status_ok);
    std::vector<std::string> expected;
    for (const FilePage& page : file_pages) {
        ASSERT_EQ(add(document, fixture(page.file), page.page), vc::status_ok) << page.file;
        expected.push_back(expectation(page));
    }
    EXPECT_FALSE(std::filesystem::exists(target)) << "the target appears only at the end";
    ASSERT_EQ(document.finish(), vc::status_ok);
    EXPECT_TRUE(checked(target, expected));
}

unsigned black_and_white(LONG x, LONG y) { return (x + 2 * y) % 5 < 2 || x == y ? 0x000000u : 0xffffffu; }
unsigned grey_levels(LONG x, LONG y) { return 0x010101u * ((x * 7u + y * 13u) & 0xffu); }
unsigned five_colours(LONG x, LONG y) {
    static const unsigned colours[] = {0xff0000u, 0x00ff00u, 0x0000ffu, 0x123456u, 0xfedcbau};
    return colours[(x + 3 * y) % 5];
}
unsigned many_colours(LONG x, LONG y) {
    return (x * 37u & 0xffu) << 16 | (y * 59u & 0xffu) << 8 | ((x * y + 11u) & 0xffu);
}

// An image object's page goes in by the smallest lossless form its pixels allow, encoded by GDI+.
TEST_F(PdfDocument, ImageObjectsPagesGoInByTheirSmallestLosslessForm) {
    struct Case {
        unsigned (*pattern)(LONG, LONG);
        LONG width, height, dpi_x, dpi_y;
        const char* kind;
        const char* colour;
    } cases[] = {
#ifdef _WIN32
        // Wine's TIFF encoder ignores CCITT4: the page goes in as 1-bit PNG data.
        {black_and_white, 37, 23, 200, 100, "lossless", "gray"},
#else
        {black_and_white, 37, 23, 200, 100, "ccitt", "gray"},
#endif
        {grey_levels, 40, 30, 96, 96, "lossless", "gray"},
        {five_colours, 41, 17, 300, 300, "lossless", "index"},
        {many_colours, 64, 64, 72, 144, "lossless", "rgb"},
    };
    const std::string target = scratch.path("objects.pdf");
    pdf::PdfDocument document;
    ASSERT_EQ(begin(document, target), vc::status_ok);
    std::vector<std::string> expected;
    int number = 0;
    for (const Case& c : cases) {
        CVellumcraft image;
        ASSERT_TRUE(take_page(image, c.width, c.height, c.pattern, c.dpi_x, c.dpi_y));
        ASSERT_EQ(document.add_image_page(image), vc::status_ok);
        const std::string page = scratch.path("page" + std::to_string(number++) + ".bmp");
        ASSERT_EQ(image.save_file(page.c_str(), static_cast<UINT>(page.size()), CVellumcraft::save_mode_bmp),
                  vc::status_ok);
        expected.push_back(std::string(c.kind) + "," + page + ",0,own," + c.colour);
    }
    ASSERT_EQ(document.finish(), vc::status_ok);
    EXPECT_TRUE(checked(target, expected));
    for (const std::string& name : listing(scratch.root()))
        EXPECT_TRUE(name == "objects.pdf" || name.find(".bmp") != std::string::npos) << name << " left behind";
}

#ifndef _WIN32
// A black-and-white page comes from the TIFF encoder as one G4 strip, however large: one image, no larger
// than img2pdf's of the same page.
TEST_F(PdfDocument, ALargeBlackAndWhitePageIsOneG4Image) {
    const std::string target = scratch.path("bilevel.pdf");
    pdf::PdfDocument document;
    ASSERT_EQ(begin(document, target), vc::status_ok);
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 1700, 2200, black_and_white, 200, 200));
    ASSERT_EQ(document.add_image_page(image), vc::status_ok);
    ASSERT_EQ(document.finish(), vc::status_ok);
    const std::string list = scratch.path("list.txt");
    ASSERT_EQ(std::system(("pdfimages -list " + target + " > " + list).c_str()), 0);
    const std::string listed = file_bytes(list);
    EXPECT_NE(listed.find("1700  2200  gray    1   1  ccitt"), std::string::npos) << listed;
    EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 3) << listed;
}
#endif

// A depth the host names is the depth of every image object's page, as the saves convert to it.
TEST_F(PdfDocument, ANamedDepthIsEveryImageObjectsPagesDepth) {
    struct Case {
        vc::save_options::depth_kind depth;
        unsigned (*pattern)(LONG, LONG);
        const char* listed;  // as pdfimages -list shows the image: colour, components, bits, encoding
    } cases[] = {
#ifndef _WIN32
        {vc::save_options::depth_1, many_colours, "gray    1   1  ccitt"},
#endif
        {vc::save_options::depth_8, five_colours, "index   1   8  image"},
        {vc::save_options::depth_24, grey_levels, "rgb     3   8  image"},
    };
    for (const Case& c : cases) {
        const std::string target = scratch.path("depth" + std::to_string(c.depth) + ".pdf");
        pdf::PdfDocument document;
        pdf::DocumentSettings settings;
        settings.depth = c.depth;
        ASSERT_EQ(begin(document, target, settings), vc::status_ok);
        CVellumcraft image;
        ASSERT_TRUE(take_page(image, 33, 21, c.pattern));
        ASSERT_EQ(document.add_image_page(image), vc::status_ok);
        ASSERT_EQ(document.finish(), vc::status_ok);
#ifndef _WIN32
        const std::string list = scratch.path("list.txt");
        ASSERT_EQ(std::system(("pdfimages -list " + target + " > " + list).c_str()), 0);
        EXPECT_NE(file_bytes(list).find(c.listed), std::string::npos) << c.depth << "\n" << file_bytes(list);
        EXPECT_EQ(std::system(("qpdf --check " + target + " > /dev/null").c_str()), 0);
#endif
    }
    // The public settings refuse what no page could be written as, before anything is written.
    vc::CPdfDocument refused;
    vc::CPdfDocument::settings jpeg_bilevel;
    jpeg_bilevel.quality = 50;
    jpeg_bilevel.depth = vc::save_options::depth_1;
    const std::string path = scratch.path("refused.pdf");
    EXPECT_EQ(refused.begin(path.c_str(), static_cast<UINT>(path.size()), jpeg_bilevel),
              vc::status_unsupported_save_options);
    vc::CPdfDocument::settings odd_depth;
    odd_depth.depth = static_cast<vc::save_options::depth_kind>(4);
    EXPECT_EQ(refused.begin(path.c_str(), static_cast<UINT>(path.size()), odd_depth),
              vc::status_unsupported_save_options);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// At a quality, pages go in as JPEG (grey where every pixel is); Wine's encoder writes its own quality.
TEST_F(PdfDocument, AtAQualityPagesGoInAsJpeg) {
    const std::string target = scratch.path("jpeg.pdf");
    pdf::PdfDocument document;
    pdf::DocumentSettings settings;
    settings.quality = 60;
    ASSERT_EQ(begin(document, target, settings), vc::status_ok);
    CVellumcraft colour, grey;
    ASSERT_TRUE(take_page(colour, 64, 48, many_colours, 150, 150));
    ASSERT_TRUE(take_page(grey, 64, 48, grey_levels, 150, 150));
    ASSERT_EQ(document.add_image_page(colour), vc::status_ok);
    ASSERT_EQ(document.add_image_page(grey), vc::status_ok);
    // A file that can't go in as it is goes in as JPEG too.
    ASSERT_EQ(add(document, fixture("bmp_24bpp_300x150dpi.bmp")), vc::status_ok);
    ASSERT_EQ(document.finish(), vc::status_ok);
#ifndef _WIN32
    const std::string list = scratch.path("list.txt");
    ASSERT_EQ(std::system(("pdfimages -list " + target + " > " + list).c_str()), 0);
    const std::string listed = file_bytes(list);
    std::size_t jpegs = 0;
    for (std::size_t at = listed.find(" jpeg "); at != std::string::npos; at = listed.find(" jpeg ", at + 1)) ++jpegs;
    EXPECT_EQ(jpegs, 3u) << listed;
    EXPECT_NE(listed.find("gray    1   8  jpeg"), std::string::npos) << listed;
    EXPECT_EQ(std::system(("qpdf --check " + target + " > /dev/null").c_str()), 0);
#endif
}

TEST_F(PdfDocument, AJpegFileIsItsOwnBytesInTheDocument) {
    // Byte for byte: the whole file lies in the document at one place.
    const char* jpegs[] = {"jpeg_cmyk.jpg", "jpeg_ycck.jpg", "jpeg_rgb_420_progressive.jpg"};
    for (const char* name : jpegs) {
        const std::string target = scratch.path(std::string(name) + ".pdf");
        pdf::PdfDocument document;
        ASSERT_EQ(begin(document, target), vc::status_ok);
        ASSERT_EQ(add(document, fixture(name)), vc::status_ok);
        ASSERT_EQ(document.finish(), vc::status_ok);
        const std::string jpeg = file_bytes(fixture(name)), written = file_bytes(target);
        const std::size_t at = written.find(jpeg);
        EXPECT_NE(at, std::string::npos) << name;
        // Adobe's CMYK is stored inverted, and the image says so.
        const bool adobe = std::string(name) != "jpeg_rgb_420_progressive.jpg";
        EXPECT_EQ(written.find("/Decode [1 0 1 0 1 0 1 0]") != std::string::npos, adobe) << name;
    }
}

TEST_F(PdfDocument, APaperSizeHoldsEveryPageFittedAndCentred) {
    struct Case {
        pdf::Paper paper;
    } cases[] = {{pdf::Paper::a4}, {pdf::Paper::letter}};
    for (const Case& c : cases) {
        const std::string target = scratch.path(c.paper == pdf::Paper::a4 ? "a4.pdf" : "letter.pdf");
        pdf::PdfDocument document;
        pdf::DocumentSettings settings;
        settings.paper = c.paper;
        ASSERT_EQ(begin(document, target, settings), vc::status_ok);
        const FilePage pages[] = {{"pdf_g4_pages.tif", 1, "ccitt", false}, {"png_grey.png", 0, "lossless", false}};
        std::vector<std::string> expected;
        for (const FilePage& page : pages) {
            ASSERT_EQ(add(document, fixture(page.file), page.page), vc::status_ok);
            expected.push_back(expectation(page, c.paper));
        }
        ASSERT_EQ(document.finish(), vc::status_ok);
        EXPECT_TRUE(checked(target, expected));
    }
}

// Fitted as large as the sheet allows, keeping proportions, centred; at its own size otherwise.
TEST(PdfPagePlacement, FitsAndCentresOrKeepsTheImagesOwnSize) {
    struct Case {
        DWORD width;
        ULONGLONG height;
        double dpi_x, dpi_y;
        pdf::Paper paper;
        double page_width, page_height, x, y, w, h;
    } cases[] = {
        {300, 150, 300, 150, pdf::Paper::own_size, 72, 72, 0, 0, 72, 72},
        {96, 48, 0, -5, pdf::Paper::own_size, 72, 36, 0, 0, 72, 36},  // no resolution: 96 dpi
        {612, 396, 72, 72, pdf::Paper::letter, 612, 792, 0, 198, 612, 396},
        {100, 1000, 72, 72, pdf::Paper::letter, 612, 792, 266.4, 0, 79.2, 792},
        {2480, 3508, 300, 300, pdf::Paper::a4, 595.2756, 841.8898, 0.0485, 0, 595.1786, 841.8898},
    };
    for (const Case& c : cases) {
        const pdf::PagePlacement p = pdf::place_page(c.width, c.height, c.dpi_x, c.dpi_y, c.paper);
        EXPECT_NEAR(p.page_width, c.page_width, 1e-3);
        EXPECT_NEAR(p.page_height, c.page_height, 1e-3);
        EXPECT_NEAR(p.x, c.x, 1e-3);
        EXPECT_NEAR(p.y, c.y, 1e-3);
        EXPECT_NEAR(p.width, c.w, 1e-3);
        EXPECT_NEAR(p.height, c.h, 1e-3);
    }
}

TEST(PdfNumbers, RealsHaveFourDecimalsAtMostAndTextIsUtf16) {
    EXPECT_EQ(pdf::real_number(0), "0");
    EXPECT_EQ(pdf::real_number(14.4), "14.4");
    EXPECT_EQ(pdf::real_number(595.27559), "595.2756");
    EXPECT_EQ(pdf::real_number(-0.00001), "0");
    EXPECT_EQ(pdf::real_number(-2.5), "-2.5");
    EXPECT_EQ(pdf::text_string(std::basic_string<WCHAR>{0x0041, 0x00E9, 0x20AC}), "<FEFF004100E920AC>");
}

TEST_F(PdfDocument, AFailedPageAddsNothingAndAFailedDocumentLeavesNoFile) {
    const std::string target = scratch.path("failed.pdf");
    {
        pdf::PdfDocument document;
        ASSERT_EQ(begin(document, target), vc::status_ok);
        // Each answers what loading the page answers (Wine's GDI+ calls a text file damaged, not unknown).
        const struct {
            std::string file;
            UINT page;
            int status;
        } unreadable[] = {
            {scratch.path("missing.png"), 0, vc::status_imaging_failed},
            {fixture("not_an_image.txt"), 0, vc::status_unsupported_format},
            {fixture("pdf_g4_pages.tif"), 3, vc::status_no_such_page},
            {fixture("png_grey.png"), 1, vc::status_no_such_page},
        };
        for (const auto& u : unreadable) {
            CVellumcraft loaded;
            const int status = loaded.load_file_page(u.file.c_str(), static_cast<UINT>(u.file.size()), u.page);
            EXPECT_NE(status, vc::status_ok);
#ifndef _WIN32
            EXPECT_EQ(status, u.status) << u.file;
#endif
            EXPECT_EQ(add(document, u.file, u.page), status) << u.file;
        }
        EXPECT_EQ(document.page_count(), 0u);
        ASSERT_EQ(add(document, fixture("png_grey.png")), vc::status_ok);
        // Given up (here, by going out of scope): nothing is left, the target least of all.
    }
    EXPECT_TRUE(listing(scratch.root()).empty());

    // A target in a folder that does not exist: refused at the start.
    pdf::PdfDocument nowhere;
    EXPECT_EQ(begin(nowhere, scratch.path("no-folder/x.pdf")), vc::status_save_failed);
    EXPECT_EQ(add(nowhere, fixture("png_grey.png")), vc::status_null_pointer);
    EXPECT_EQ(nowhere.finish(), vc::status_null_pointer);
    EXPECT_TRUE(listing(scratch.root()).empty());
}

// A scanner that writes each page over the same file: the document holds no file open between pages and
// reads each page from the file as it is then.
TEST_F(PdfDocument, AFileWrittenOverBetweenPagesIsReadAfresh) {
    const std::string scan = scratch.path("scan.tif"), target = scratch.path("scans.pdf");
    pdf::PdfDocument document;
    ASSERT_EQ(begin(document, target), vc::status_ok);
    std::filesystem::copy_file(fixture("pdf_g4_pages.tif"), scan);
    ASSERT_EQ(add(document, scan, 0), vc::status_ok);
    std::filesystem::copy_file(fixture("pdf_g4_strips.tif"), scan, std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(add(document, scan, 0), vc::status_ok);
    std::filesystem::copy_file(fixture("pdf_g4_pages.tif"), scan, std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(add(document, scan, 1), vc::status_ok);
    ASSERT_EQ(document.finish(), vc::status_ok);
    EXPECT_TRUE(checked(
        target, {"ccitt," + fixture("pdf_g4_pages.tif") + ",0,own", "ccitt," + fixture("pdf_g4_strips.tif") + ",0,own",
                 "ccitt," + fixture("pdf_g4_pages.tif") + ",1,own"}));
}

#ifndef _WIN32
// A document's file is named and locked as the stand-in's saves name theirs: a save beside it, which sweeps
// the leftovers of killed saves from the folder, leaves a live document's file alone and takes a dead one's.
TEST_F(PdfDocument, ASweepOfLeftoversTakesADeadDocumentsFileAndLeavesALiveOne) {
    const std::string target = scratch.path("live.pdf"), beside = scratch.path("beside.png");
    const std::string dead = scratch.path(".vellumcraft-1f-2e-0.tmp");
    std::ofstream(dead, std::ios::binary) << "%PDF-1.4 a document killed half way";
    pdf::PdfDocument document;
    ASSERT_EQ(begin(document, target), vc::status_ok);
    ASSERT_EQ(add(document, fixture("jpeg_grey.jpg")), vc::status_ok);
    CVellumcraft page;
    ASSERT_EQ(load(page, fixture("png_grey.png")), vc::status_ok);
    ASSERT_EQ(page.save_file(beside.c_str(), static_cast<UINT>(beside.size()), CVellumcraft::save_mode_png),
              vc::status_ok);
    EXPECT_FALSE(std::filesystem::exists(dead));
    ASSERT_EQ(document.finish(), vc::status_ok);
    EXPECT_TRUE(checked(target, {"jpeg," + fixture("jpeg_grey.jpg") + ",0,own"}));
    EXPECT_EQ(listing(scratch.root()).size(), 2u);
}
#endif

// A run of a file's pages goes in whole or not at all: a page past the last takes back those before it.
TEST_F(PdfDocument, AFilesPagesGoInAllOrNone) {
    const std::string target = scratch.path("runs.pdf");
    pdf::PdfDocument document;
    ASSERT_EQ(begin(document, target), vc::status_ok);
    const std::string pages = fixture("pdf_g4_pages.tif"), path = fixture("jpeg_grey.jpg");
    ASSERT_EQ(document.add_file_pages(path.c_str(), static_cast<UINT>(path.size()), 0, 1), vc::status_ok);
    EXPECT_EQ(document.add_file_pages(pages.c_str(), static_cast<UINT>(pages.size()), 1, 5), vc::status_no_such_page);
    EXPECT_EQ(document.page_count(), 1u);
    ASSERT_EQ(document.add_file_pages(pages.c_str(), static_cast<UINT>(pages.size()), 1, pdf::PdfDocument::all_pages),
              vc::status_ok);
    EXPECT_EQ(document.page_count(), 3u);
    ASSERT_EQ(document.finish(), vc::status_ok);
    EXPECT_TRUE(checked(target, {"jpeg," + path + ",0,own", "ccitt," + pages + ",1,own", "ccitt," + pages + ",2,own"}));
}

// The document writer writes PDF as one of its formats: the same pages, and its own rules for none.
TEST_F(PdfDocument, TheDocumentWriterWritesPdfToo) {
    const std::string target = scratch.path("writer.pdf"), pages = fixture("pdf_g4_pages.tif");
    vc::CDocumentWriter writer;
    ASSERT_EQ(writer.document_begin(target.c_str(), static_cast<UINT>(target.size()),
                                    vc::CDocumentWriter::document_format_pdf),
              vc::status_ok);
    EXPECT_EQ(writer.document_end(), vc::status_null_pointer);  // no page: nothing is written
    EXPECT_TRUE(listing(scratch.root()).empty());

    ASSERT_EQ(writer.document_begin(target.c_str(), static_cast<UINT>(target.size()),
                                    vc::CDocumentWriter::document_format_pdf),
              vc::status_ok);
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 20, 10, five_colours));
    vc::save_options lzw;
    lzw.compression = vc::save_options::compression_lzw;
    EXPECT_EQ(writer.page_add(image, lzw), vc::status_unsupported_save_options);
    ASSERT_EQ(writer.page_add(image), vc::status_ok);
    EXPECT_EQ(writer.pages_add_from_file(pages.c_str(), static_cast<UINT>(pages.size()), 2, 2),
              vc::status_no_such_page);
    ASSERT_EQ(writer.pages_add_from_file(pages.c_str(), static_cast<UINT>(pages.size())), vc::status_ok);
    UINT count = 0;
    writer.page_count_get(count);
    EXPECT_EQ(count, 4u);
    ASSERT_EQ(writer.document_end(), vc::status_ok);
    const std::string page = scratch.path("page.bmp");
    ASSERT_EQ(image.save_file(page.c_str(), static_cast<UINT>(page.size()), CVellumcraft::save_mode_bmp),
              vc::status_ok);
    EXPECT_TRUE(checked(target, {"lossless," + page + ",0,own,index", "ccitt," + pages + ",0,own",
                                 "ccitt," + pages + ",1,own", "ccitt," + pages + ",2,own"}));
}

TEST_F(PdfDocument, AnExistingTargetIsReplacedOnlyWhenTheDocumentIsWhole) {
    const std::string target = scratch.path("kept.pdf");
    std::ofstream(target, std::ios::binary) << "the old file";
    {
        pdf::PdfDocument document;
        ASSERT_EQ(begin(document, target), vc::status_ok);
        ASSERT_EQ(add(document, fixture("jpeg_grey.jpg")), vc::status_ok);
        EXPECT_EQ(file_bytes(target), "the old file");
        document.abandon();
    }
    EXPECT_EQ(file_bytes(target), "the old file");
    EXPECT_EQ(listing(scratch.root()).size(), 1u);

    pdf::PdfDocument document;
    ASSERT_EQ(begin(document, target), vc::status_ok);
    ASSERT_EQ(add(document, fixture("jpeg_grey.jpg")), vc::status_ok);
    ASSERT_EQ(document.finish(), vc::status_ok);
    EXPECT_TRUE(checked(target, {"jpeg," + fixture("jpeg_grey.jpg") + ",0,own"}));
    EXPECT_EQ(listing(scratch.root()).size(), 1u);
}

TEST_F(PdfDocument, TheInformationCarriesProducerDatesTitleAndAuthor) {
    const std::string target = scratch.path("titled.pdf");
    pdf::PdfDocument document;
    pdf::DocumentSettings settings;
    settings.title = std::basic_string<WCHAR>{'S', 'c', 'a', 'n', ' ', 0x00E9};
    settings.author = std::basic_string<WCHAR>{'A', 'n', 'n'};
    ASSERT_EQ(begin(document, target, settings), vc::status_ok);
    ASSERT_EQ(add(document, fixture("png_grey.png")), vc::status_ok);
    ASSERT_EQ(document.finish(), vc::status_ok);
    const std::string written = file_bytes(target);
    EXPECT_NE(written.find("/Producer (Vellumcraft "), std::string::npos);
    EXPECT_NE(written.find("/CreationDate (D:20"), std::string::npos);
    EXPECT_NE(written.find("/ModDate (D:20"), std::string::npos);
    EXPECT_NE(written.find("/Title <FEFF005300630061006E002000E9>"), std::string::npos);
    EXPECT_NE(written.find("/Author <FEFF0041006E006E>"), std::string::npos);
#ifndef _WIN32
    const std::string command = "pdfinfo " + target + " | grep -q '^Title: *Scan '";
    EXPECT_EQ(std::system(command.c_str()), 0);
#endif
}

// The document writer takes a PDF's settings as CPdfDocument takes them: the paper, title and author reach
// the file, and the quality and depth every page it encodes, a page's own options going first.
TEST_F(PdfDocument, TheDocumentWriterTakesThePdfSettings) {
    static const WCHAR title[] = {'S', 'c', 'a', 'n', 's', 0}, author[] = {'A', 'n', 'n', 0};
    const std::string target = scratch.path("settings.pdf"), g4 = fixture("pdf_g4_pages.tif");
    vc::pdf_settings settings;
    settings.paper = vc::pdf_settings::paper_a4;
    settings.depth = vc::save_options::depth_8;
    settings.title = title;
    settings.author = author;
    vc::CDocumentWriter writer;
    vc::pdf_settings refused = settings;
    refused.quality = 101;
    EXPECT_EQ(writer.document_begin(target.c_str(), static_cast<UINT>(target.size()), refused),
              vc::status_unsupported_save_options);
    EXPECT_TRUE(listing(scratch.root()).empty());

    ASSERT_EQ(writer.document_begin(target.c_str(), static_cast<UINT>(target.size()), settings), vc::status_ok);
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 20, 10, five_colours));
    ASSERT_EQ(writer.page_add(image), vc::status_ok);  // the settings' depth: a palette
    ASSERT_EQ(writer.pages_add_from_file(g4.c_str(), static_cast<UINT>(g4.size()), 1, 1), vc::status_ok);
    vc::save_options rgb;
    rgb.depth = vc::save_options::depth_24;
    ASSERT_EQ(writer.page_add(image, rgb), vc::status_ok);  // the page's own depth
    ASSERT_EQ(writer.document_end(), vc::status_ok);
    const std::string page = scratch.path("page.bmp");
    ASSERT_EQ(image.save_file(page.c_str(), static_cast<UINT>(page.size()), CVellumcraft::save_mode_bmp),
              vc::status_ok);
    EXPECT_TRUE(checked(target, {"lossless," + page + ",0,a4,index", "ccitt," + g4 + ",1,a4",
                                 "lossless," + page + ",0,a4,rgb"}));
    const std::string written = file_bytes(target);
    EXPECT_NE(written.find("/Title <FEFF005300630061006E0073>"), std::string::npos);
    EXPECT_NE(written.find("/Author <FEFF0041006E006E>"), std::string::npos);

    // At a quality, begun at a UTF-16 path: the encoded page is JPEG.
    const std::u16string wide = std::filesystem::u8path(scratch.path("quality.pdf")).u16string();
    vc::pdf_settings jpeg;
    jpeg.quality = 70;
    ASSERT_EQ(writer.document_begin(reinterpret_cast<const WCHAR*>(wide.c_str()), jpeg), vc::status_ok);
    ASSERT_EQ(writer.page_add(image), vc::status_ok);
    ASSERT_EQ(writer.document_end(), vc::status_ok);
#ifndef _WIN32
    const std::string list = scratch.path("list.txt");
    ASSERT_EQ(std::system(("pdfimages -list " + scratch.path("quality.pdf") + " > " + list).c_str()), 0);
    EXPECT_NE(file_bytes(list).find("  jpeg "), std::string::npos) << file_bytes(list);
#else
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(wide)));
#endif
}

}  // namespace
