// A decoded opaque page's pixels become the bits of its DIB section without a copy. These tests hold the
// promises around that: the section shows the page, a write through the section or the bitmap is never
// seen by the other, and a bitmap whose pixels went reads its file again, kept open, whatever became of its
// name; only a write into the file itself is beyond it.
#include <gtest/gtest.h>
#include <vcplatform_seam.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "picture_support.h"

namespace {

using namespace Gdiplus;
using vcptest::fixture;
using vcptest::wide;

// Opaque pages that decode into section pixels, and some that take the copying road, for comparison.
const char* const files[] = {
    "jpeg_rgb_300x150dpi.jpg", "jpeg_rgb_420_progressive.jpg", "png_rgb_300x150dpi.png", "png_rgb_interlaced.png",
    "png_rgb16.png",           "tiff_rgb_300x150dpi.tif",      "tiff_rgb_deflate.tif",   "bmp_24bpp_300x150dpi.bmp",
    "jpeg_cmyk.jpg",
};

// Adds no state of its own; whatever setup the tests need comes from vcptest::GdiplusRunning.
class SectionHandOver : public vcptest::GdiplusRunning {};

// The caller owns the bitmap and ends it with GdipDisposeImage. EXPECT is used because gtest's
// ASSERT macros can't stand in a function that returns a value, so after a failed load the test
// goes on with what came back.
GpBitmap* load(const std::string& path) {
    GpBitmap* bitmap = nullptr;
    // The converted name is held in a local so that the pointer from c_str() outlives the call.
    const std::u16string name = wide(path);
    EXPECT_EQ(DllExports::GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(name.c_str()), &bitmap), Ok) << path;
    return bitmap;
}

// Pixels are stored row by row without padding, so pixel (x, y) is at index y * width + x. Both
// readers below push one entry per pixel even when a read fails, which keeps pixels.size() equal
// to width * height.
struct Page {
    UINT width = 0, height = 0;
    std::vector<ARGB> pixels;  // top row first
};

// Every pixel of the bitmap through GdipBitmapGetPixel.
Page read_page(GpBitmap* bitmap) {
    Page page;
    page.width = vcptest::width_of(bitmap);
    page.height = vcptest::height_of(bitmap);
    for (UINT y = 0; y < page.height; ++y) {
        for (UINT x = 0; x < page.width; ++x) {
            ARGB argb = 0;
            // On a bitmap whose pixels went to a section, this call is what makes it read its file
            // again. So the place of read_page in a test matters: called before the step under
            // test, it would bring the pixels back too early.
            EXPECT_EQ(DllExports::GdipBitmapGetPixel(bitmap, static_cast<INT>(x), static_cast<INT>(y), &argb), Ok);
            page.pixels.push_back(argb);
        }
    }
    return page;
}

// A section's pixels, top row first.
Page read_section(HBITMAP section) {
    Page page;
    DIBSECTION d{};
    // GetObject fills a whole DIBSECTION only for a DIB section; for a plain bitmap it returns the
    // smaller size of BITMAP. The size check therefore also proves that the handle is a section.
    EXPECT_EQ(GetObjectA(section, sizeof d, &d), int(sizeof d));
    page.width = static_cast<UINT>(d.dsBmih.biWidth);
    page.height = static_cast<UINT>(d.dsBmih.biHeight);
    const auto* bits = static_cast<const BYTE*>(d.dsBm.bmBits);
    for (UINT y = 0; y < page.height; ++y) {
        // The section's rows are read as bottom-up: with a height of 150, y = 0 reads row 149 in
        // memory and y = 149 reads row 0. The step between rows is the section's own bmWidthBytes.
        const BYTE* row = bits + std::size_t(page.height - 1 - y) * d.dsBm.bmWidthBytes;
        for (UINT x = 0; x < page.width; ++x) {
            ARGB argb = 0;
            // Four bytes per pixel, stored blue, green, red, alpha, give 0xAARRGGBB on a
            // little-endian machine, the same form GdipBitmapGetPixel returns. Alpha is compared
            // too, so the section of an opaque page must hold 0xff there.
            std::memcpy(&argb, row + 4 * x, 4);
            page.pixels.push_back(argb);
        }
    }
    return page;
}

// Points into the section's own memory, so it is good only until DeleteObject on the section.
BYTE* section_bits(HBITMAP section) {
    DIBSECTION d{};
    GetObjectA(section, sizeof d, &d);
    return static_cast<BYTE*>(d.dsBm.bmBits);
}

// Counts whole rows as they lie in memory, so a memset of this length from section_bits covers the
// complete section.
std::size_t section_bytes(HBITMAP section) {
    DIBSECTION d{};
    GetObjectA(section, sizeof d, &d);
    return static_cast<std::size_t>(d.dsBm.bmWidthBytes) * static_cast<std::size_t>(d.dsBm.bmHeight);
}

// The caller frees the section with DeleteObject. This is the call by which a bitmap may give its
// pixels away, so the tests place it with care relative to reads and changes. The background is
// opaque black, which can't show through an opaque page.
HBITMAP section_of(GpBitmap* bitmap) {
    HBITMAP section = nullptr;
    EXPECT_EQ(DllExports::GdipCreateHBITMAPFromBitmap(bitmap, &section, 0xff000000), Ok);
    return section;
}

// The page as a bitmap shows it, read from a bitmap of its own that never made a section.
Page page_of(const std::string& path) {
    GpBitmap* bitmap = load(path);
    Page page = read_page(bitmap);
    DllExports::GdipDisposeImage(bitmap);
    return page;
}

// The ASSERTs leave only this function, so the calling test goes on to its clean-up. With equal
// sizes, both pixel vectors have the same length and one index serves both.
void expect_same(const Page& got, const Page& want) {
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    int wrong = 0;
    // Only the first three differing pixels are reported, since a wholly wrong page would
    // otherwise give one failure per pixel. The index is turned back into a place: with a width of
    // 7, index 16 is pixel 2 in row 2.
    for (std::size_t i = 0; i < want.pixels.size(); ++i)
        if (got.pixels[i] != want.pixels[i] && ++wrong <= 3)
            ADD_FAILURE() << "pixel " << i % want.width << ", " << i / want.width << ": " << std::hex << got.pixels[i]
                          << ", want " << want.pixels[i];
}

TEST_F(SectionHandOver, TheSectionShowsThePageAsItsPixelsRead) {
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const Page want = page_of(fixture(file));
        GpBitmap* bitmap = load(fixture(file));
        // Nothing has read this bitmap's pixels since it was loaded, so the section is made from
        // the page just as it was decoded.
        HBITMAP section = section_of(bitmap);
        expect_same(read_section(section), want);
        DeleteObject(section);
        DllExports::GdipDisposeImage(bitmap);
    }
}

TEST_F(SectionHandOver, AWriteThroughTheSectionIsNotSeenByTheBitmap) {
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const Page want = page_of(fixture(file));
        GpBitmap* bitmap = load(fixture(file));
        HBITMAP first = section_of(bitmap);
        // Every pixel becomes 0x5a5a5a5a. Its alpha of 0x5a can't occur in an opaque page, so a
        // bitmap still sharing these bits would differ at each pixel.
        std::memset(section_bits(first), 0x5a, section_bytes(first));
        expect_same(read_page(bitmap), want);
        // A second section shows the page again, in bits of its own.
        HBITMAP second = section_of(bitmap);
        expect_same(read_section(second), want);
        // The first section must still be alive here: had it been deleted, its address could be
        // used again and the comparison would prove nothing.
        EXPECT_NE(section_bits(second), section_bits(first));
        // Making the second section must not have written the page back into the first one's bits.
        EXPECT_EQ(section_bits(first)[0], 0x5a);
        DeleteObject(first);
        DeleteObject(second);
        DllExports::GdipDisposeImage(bitmap);
    }
}

TEST_F(SectionHandOver, AWriteThroughTheBitmapIsNotSeenByTheSection) {
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const Page want = page_of(fixture(file));
        GpBitmap* bitmap = load(fixture(file));
        HBITMAP section = section_of(bitmap);
        GpGraphics* graphics = nullptr;
        // The section already exists, so the drawing meets a bitmap whose pixels may have gone,
        // and it has to land in pixels of the bitmap's own.
        ASSERT_EQ(DllExports::GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
        GpSolidFill* brush = nullptr;
        ASSERT_EQ(DllExports::GdipCreateSolidFill(0xff123456, &brush), Ok);
        ASSERT_EQ(DllExports::GdipFillRectangleI(graphics, brush, 0, 0, 2, 2), Ok);
        DllExports::GdipDeleteBrush(brush);
        DllExports::GdipDeleteGraphics(graphics);
        expect_same(read_section(section), want);
        // Shows that the fill took place; without this, the test would pass if nothing had been
        // drawn. The 2 by 2 rectangle covers x and y from 0 to 1, so (1, 1) is its far corner.
        ARGB filled = 0;
        EXPECT_EQ(DllExports::GdipBitmapGetPixel(bitmap, 1, 1, &filled), Ok);
        EXPECT_EQ(filled, 0xff123456u);
        DeleteObject(section);
        DllExports::GdipDisposeImage(bitmap);
    }
}

TEST_F(SectionHandOver, ATurnBeforeOrAfterTheSectionTurnsThePage) {
    for (const char* file : files) {
        SCOPED_TRACE(file);
        GpBitmap* turned_first = load(fixture(file));
        ASSERT_EQ(DllExports::GdipImageRotateFlip(turned_first, Rotate90FlipX), Ok);
        // The expected page comes from a bitmap that was turned but made no section, so no
        // hand-over can have influenced it.
        const Page want = read_page(turned_first);
        DllExports::GdipDisposeImage(turned_first);

        GpBitmap* bitmap = load(fixture(file));
        ASSERT_EQ(DllExports::GdipImageRotateFlip(bitmap, Rotate90FlipX), Ok);
        HBITMAP section = section_of(bitmap);
        expect_same(read_section(section), want);
        DeleteObject(section);
        DllExports::GdipDisposeImage(bitmap);

        // Now the other order: the pixels may be gone when the turn is asked for, so it must still
        // apply to the pixels read back from the file, and the second section must show them
        // turned.
        bitmap = load(fixture(file));
        section = section_of(bitmap);
        ASSERT_EQ(DllExports::GdipImageRotateFlip(bitmap, Rotate90FlipX), Ok);
        HBITMAP after = section_of(bitmap);
        expect_same(read_section(after), want);
        DeleteObject(section);
        DeleteObject(after);
        DllExports::GdipDisposeImage(bitmap);
    }
}

TEST_F(SectionHandOver, ResolutionSetBeforeThePixelsComeBackStays) {
    GpBitmap* bitmap = load(fixture("jpeg_rgb_300x150dpi.jpg"));
    HBITMAP section = section_of(bitmap);
    ASSERT_EQ(DllExports::GdipBitmapSetResolution(bitmap, 72, 48), Ok);
    ARGB ignored = 0;
    // Reading a pixel brings the pixels back from the file. The resolution the file states must
    // not replace the 72 by 48 set in the meantime, which is checked afterwards.
    ASSERT_EQ(DllExports::GdipBitmapGetPixel(bitmap, 0, 0, &ignored), Ok);
    REAL x = 0, y = 0;
    DllExports::GdipGetImageHorizontalResolution(bitmap, &x);
    DllExports::GdipGetImageVerticalResolution(bitmap, &y);
    // Exact comparison is fine, as 72 and 48 are both exactly representable as floats.
    EXPECT_EQ(x, 72.0f);
    EXPECT_EQ(y, 48.0f);
    DeleteObject(section);
    DllExports::GdipDisposeImage(bitmap);
}

// What becomes of the file after its bitmap's pixels went to a section.
enum class Afterwards { removed, replaced };

TEST_F(SectionHandOver, ABitmapWhosePixelsWentReadsItsFileWhateverBecameOfItsName) {
    const struct {
        const char* file;
        Afterwards afterwards;
    } cases[] = {{"png_rgb_300x150dpi.png", Afterwards::removed},
                 {"jpeg_rgb_300x150dpi.jpg", Afterwards::replaced},
                 {"tiff_rgb_deflate.tif", Afterwards::removed},
                 {"tiff_pages_mixed.tif", Afterwards::replaced}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        vcptest::Scratch scratch;
        const std::string path = scratch.path("page");
        // The test works on a copy, since it removes or replaces the file; the expected page is
        // read from the fixture itself.
        vcptest::write_file(path, vcptest::file_bytes(fixture(c.file)));
        GpBitmap* original = load(fixture(c.file));
        const Page want = read_page(original);
        DllExports::GdipDisposeImage(original);
        GpBitmap* bitmap = load(path);
        HBITMAP section = section_of(bitmap);
        if (c.afterwards == Afterwards::removed) {
            // Removing the name of an open file succeeds on POSIX systems, and the contents stay
            // readable through the open handle. A bitmap that opened its file again by name would
            // fail below.
            ASSERT_EQ(std::remove(path.c_str()), 0);
        } else {
            const std::string other = scratch.path("other");
            vcptest::write_file(other, vcptest::file_bytes(fixture("png_grey.png")));
            // The rename puts a different picture under the old name while the old file lives on
            // through the open handle. Reading by name would succeed here, but with the wrong
            // pixels.
            ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
        }
        EXPECT_EQ(read_page(bitmap).pixels, want.pixels);
        DeleteObject(section);
        DllExports::GdipDisposeImage(bitmap);
    }
}

TEST_F(SectionHandOver, ABitmapWhosePixelsWentFailsOnceItsFileIsWrittenInPlace) {
    for (const char* file : {"jpeg_rgb_300x150dpi.jpg", "tiff_rgb_deflate.tif"}) {
        SCOPED_TRACE(file);
        vcptest::Scratch scratch;
        const std::string path = scratch.path("page");
        const std::string bytes = vcptest::file_bytes(fixture(file));
        vcptest::write_file(path, bytes);
        GpBitmap* bitmap = load(path);
        HBITMAP section = section_of(bitmap);
        // The same picture with a byte more at its end is another file all the same.
        vcptest::write_file(path, bytes + '\0');
        ARGB ignored = 0;
        EXPECT_EQ(DllExports::GdipBitmapGetPixel(bitmap, 0, 0, &ignored), Win32Error);
        HBITMAP none = nullptr;
        // Making another section needs the pixels as well, so it fails in the same way and leaves
        // the handle null.
        EXPECT_EQ(DllExports::GdipCreateHBITMAPFromBitmap(bitmap, &none, 0xff000000), Win32Error);
        EXPECT_EQ(none, nullptr);
        // The section keeps its pixels.
        EXPECT_EQ(read_section(section).pixels.size(),
                  std::size_t(vcptest::width_of(bitmap)) * vcptest::height_of(bitmap));
        DeleteObject(section);
        DllExports::GdipDisposeImage(bitmap);
    }
}

TEST_F(SectionHandOver, PixelsThatWentComeBackFromTheFrameShown) {
    for (UINT page : {0u, 1u, 2u}) {
        SCOPED_TRACE(page);
        GpBitmap* shown = load(fixture("tiff_pages_mixed.tif"));
        ASSERT_EQ(DllExports::GdipImageSelectActiveFrame(shown, &FrameDimensionPage, page), Ok);
        const Page want = read_page(shown);
        DllExports::GdipDisposeImage(shown);

        GpBitmap* bitmap = load(fixture("tiff_pages_mixed.tif"));
        ASSERT_EQ(DllExports::GdipImageSelectActiveFrame(bitmap, &FrameDimensionPage, page), Ok);
        HBITMAP section = section_of(bitmap);
        // The section was made with the chosen page active, so the pixels must come back from that
        // page; falling back to the first page would show for pages 1 and 2.
        expect_same(read_page(bitmap), want);
        DeleteObject(section);
        DllExports::GdipDisposeImage(bitmap);
    }
}

// Reads up to four bytes, the last one first: the bytes 2a 00 give 0x2a, or 42. The cast to
// unsigned char keeps a byte such as 0xff from being sign-extended over the higher bits. The
// caller keeps at + size within the string.
std::uint32_t le_at(const std::string& bytes, std::size_t at, std::size_t size) {
    std::uint32_t v = 0;
    for (std::size_t i = size; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// A little-endian TIFF whose second page's one strip lies beyond the end of the file.
std::string second_page_broken(std::string tiff) {
    const std::uint32_t first = le_at(tiff, 4, 4);
    // A TIFF directory is a 2-byte count, 12 bytes per entry, then the 4-byte offset of the next
    // directory. With the first directory at 8 and 10 entries, that offset lies at 8 + 2 + 120 =
    // 130.
    const std::uint32_t second = le_at(tiff, first + 2 + 12 * le_at(tiff, first, 2), 4);
    for (std::uint32_t i = 0; i < le_at(tiff, second, 2); ++i) {
        const std::size_t entry = second + 2 + 12 * i;
        const std::uint32_t strip_offsets = 273, beyond = 0x7fff0000u;
        // An entry holds its tag in 2 bytes, type in 2, count in 4 and value in 4, so the value
        // starts at byte 8. With a single strip, the offset itself is stored there. The rest of
        // the directory is left whole, so the damage lies in the strip's place alone.
        if (le_at(tiff, entry, 2) == strip_offsets) std::memcpy(&tiff[entry + 8], &beyond, 4);
    }
    return tiff;
}

TEST_F(SectionHandOver, AFrameThatCantBeHadLeavesTheFrameShownThoughItsPixelsWent) {
    vcptest::Scratch scratch;
    const std::string path = scratch.path("pages.tif");
    vcptest::write_file(path, second_page_broken(vcptest::file_bytes(fixture("tiff_pages_mixed.tif"))));
    const Page want = page_of(path);
    // Pins the expected page to the first one, which is 7 pixels wide, before it serves as the
    // measure for both halves.
    ASSERT_EQ(want.width, 7u);
    GpBitmap* bitmap = load(path);
    EXPECT_NE(DllExports::GdipImageSelectActiveFrame(bitmap, &FrameDimensionPage, 1), Ok);
    expect_same(read_page(bitmap), want);
    DllExports::GdipDisposeImage(bitmap);

    // So too after the pixels went to a section.
    bitmap = load(path);
    HBITMAP section = section_of(bitmap);
    // Here the failed selection finds the bitmap without its pixels, so the read that follows must
    // fetch the first page from the file, not the page that was asked for.
    EXPECT_NE(DllExports::GdipImageSelectActiveFrame(bitmap, &FrameDimensionPage, 1), Ok);
    expect_same(read_page(bitmap), want);
    DeleteObject(section);
    DllExports::GdipDisposeImage(bitmap);
}

// Pages of straight ARGB rows (a GIF's composed screen, alpha) are composed over the background in their
// own rows, which become the section's; a bitmap that was changed takes the copying road. Both roads give
// the same section, and the bitmap whose rows went reads the frame again from its file.
TEST_F(SectionHandOver, AComposedPageGivesTheSectionTheCopyingRoadGives) {
    const struct {
        const char* file;
        UINT frame;
    } pages[] = {{"gif_disposal.gif", 0}, {"gif_disposal.gif", 2},    {"gif_disposal.gif", 3},   {"gif_offset.gif", 0},
                 {"png_rgba.png", 0},     {"tiff_rgba_assoc.tif", 0}, {"ico_bmp32_alpha.ico", 0}};
    for (const auto& page : pages) {
        for (const ARGB background : {0xff000000u, 0xffffffffu, 0x80336699u, 0x00000000u}) {
            SCOPED_TRACE(std::string(page.file) + " frame " + std::to_string(page.frame) + " background " +
                         std::to_string(background));
            // Both bitmaps are opened in the same way, so they differ only in the change made to
            // the first. Frame 0 is shown after loading and needs no selection; the entries with a
            // later frame are GIFs, whose frames go by time.
            auto open = [&] {
                GpBitmap* bitmap = load(fixture(page.file));
                if (page.frame > 0) {
                    EXPECT_EQ(DllExports::GdipImageSelectActiveFrame(bitmap, &FrameDimensionTime, page.frame), Ok);
                }
                return bitmap;
            };
            GpBitmap* copied = open();
            REAL dpi = 0;
            DllExports::GdipGetImageHorizontalResolution(copied, &dpi);
            ASSERT_EQ(DllExports::GdipBitmapSetResolution(copied, dpi, dpi), Ok);  // changed: the copying road
            const Page want = read_page(copied);
            HBITMAP want_section = nullptr;
            ASSERT_EQ(DllExports::GdipCreateHBITMAPFromBitmap(copied, &want_section, background), Ok);

            GpBitmap* bitmap = open();
            HBITMAP section = nullptr;
            ASSERT_EQ(DllExports::GdipCreateHBITMAPFromBitmap(bitmap, &section, background), Ok);
            expect_same(read_section(section), read_section(want_section));
            std::memset(section_bits(section), 0x5a, section_bytes(section));
            // The bitmap must show its straight ARGB pixels again, neither the 0x5a bytes nor the
            // rows already composed over the background.
            expect_same(read_page(bitmap), want);
            HBITMAP again = nullptr;
            ASSERT_EQ(DllExports::GdipCreateHBITMAPFromBitmap(bitmap, &again, background), Ok);
            // A second section from the same bitmap must match too: composing rows that were
            // already composed would blend a translucent background in twice.
            expect_same(read_section(again), read_section(want_section));
            DeleteObject(want_section);
            DeleteObject(section);
            DeleteObject(again);
            DllExports::GdipDisposeImage(copied);
            DllExports::GdipDisposeImage(bitmap);
        }
    }
}

TEST_F(SectionHandOver, EveryCallReleasesWhatItMade) {
    // The counts are compared with those at the start, so objects that were alive before this test
    // don't matter.
    const auto before = vcplatform::seam::handle_record();
    for (const char* file : files) {
        SCOPED_TRACE(file);
        GpBitmap* bitmap = load(fixture(file));
        HBITMAP first = section_of(bitmap);
        // The page is dropped; the call is made for its effect, bringing the pixels back so that
        // the second section is made from a bitmap that has read its file again.
        read_page(bitmap);
        HBITMAP second = section_of(bitmap);
        DeleteObject(first);
        DeleteObject(second);
        DllExports::GdipDisposeImage(bitmap);
    }
    const auto after = vcplatform::seam::handle_record();
    EXPECT_EQ(after.images, before.images);
    EXPECT_EQ(after.gdi_bitmaps, before.gdi_bitmaps);
}

}  // namespace
