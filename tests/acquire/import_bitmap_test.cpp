// The block that import_bitmap makes, seen through the copying import of host DIBs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "acquire/block_rows.h"
#include "acquire/resolution.h"
#include "acquire_support.h"
#include "test_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;

// A step of 7 a line keeps the pixels of pages up to 7 wide apart: (0, 1) is 0x102030 + 0x070e15 =
// 0x172e45.
unsigned pattern(LONG x, LONG y) { return 0x102030u + 0x010203u * static_cast<unsigned>(x + 7 * y); }

class ImportBitmap : public GdiplusTest {};

TEST_F(ImportBitmap, RowsArePaddedToFourBytesWithZeros) {
    struct Case {
        LONG width;
        std::size_t stride;
    };
    // The widths cover each possible amount of fill: 4 pixels need none, 1 and 5 need one byte, 2
    // needs two (6 to 8) and 3 needs three (9 to 12).
    for (const Case c : {Case{1, 4}, Case{4, 12}, Case{5, 16}, Case{2, 8}, Case{3, 12}}) {
        SCOPED_TRACE(c.width);
        HostBlock host(make_pattern_dib(c.width, 2, pattern));
        CVellumcraft image;
        ASSERT_EQ(image.image_import_DIB(host.get()), vc::status_ok);
        const BITMAPINFOHEADER h = header_of(image);
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, c.width);
        EXPECT_EQ(h.biHeight, 2);
        EXPECT_EQ(h.biPlanes, 1);
        EXPECT_EQ(h.biBitCount, 24);
        EXPECT_EQ(h.biCompression, DWORD(BI_RGB));
        // The format lets an uncompressed DIB leave biSizeImage at 0. Blocks made here must carry
        // the real size, fill bytes included.
        EXPECT_EQ(h.biSizeImage, 2 * c.stride);
        EXPECT_EQ(h.biClrUsed, 0u);
        EXPECT_EQ(h.biClrImportant, 0u);
        const std::vector<BYTE> rows = page_rows(image);
        ASSERT_EQ(rows.size(), 2 * c.stride);
        for (LONG y = 0; y < 2; ++y) {
            const BYTE* row = rows.data() + (1 - y) * c.stride;  // bottom row first
            for (LONG x = 0; x < c.width; ++x) {
                const unsigned rgb = pattern(x, y);
                EXPECT_EQ(row[3 * x], BYTE(rgb));
                EXPECT_EQ(row[3 * x + 1], BYTE(rgb >> 8));
                EXPECT_EQ(row[3 * x + 2], BYTE(rgb >> 16));
            }
            // Runs from the end of the pixels to the end of the row: bytes 9 to 11 for a width of
            // 3, and not at all for a width of 4.
            for (std::size_t k = 3 * c.width; k < c.stride; ++k) EXPECT_EQ(row[k], 0) << "fill byte " << k;
        }
    }
}

TEST_F(ImportBitmap, AOnePixelWideTwoHighPageIsA48ByteBlock) {
    HostBlock host(make_pattern_dib(1, 2, pattern));
    CVellumcraft image;
    ASSERT_EQ(image.image_import_DIB(host.get()), vc::status_ok);
    // The header's 40 bytes and two rows of 4. The area size checked next leaves out the header
    // and is 8.
    EXPECT_EQ(GlobalSize(block_of(image)), SIZE_T(48));
    DWORD area = 0;
    image.DIB_area_size_get(area);
    EXPECT_EQ(area, 8u);
    // The header at the start of the block is the object's own.
    LONG width = 0, height = 0;
    WORD bits = 0;
    image.image_dimensions_get(width, height, bits);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(bits, 24);
}

TEST_F(ImportBitmap, TheFourthByteOfASourcePixelIsDropped) {
    // Two 32-bit pixels that differ only in their fourth byte.
    HostBlock host(DibBytes(2, 1, 32).rows({10, 20, 30, 0x00, 10, 20, 30, 0xff}).global());
    CVellumcraft image;
    ASSERT_EQ(image.image_import_DIB(host.get()), vc::status_ok);
    // The colours of the first pixel survive a fourth byte of 0, so that byte is neither kept nor
    // multiplied in as alpha. Six bytes of pixels are then filled up to 8.
    EXPECT_EQ(page_rows(image), (std::vector<BYTE>{10, 20, 30, 10, 20, 30, 0, 0}));
}

TEST_F(ImportBitmap, ImportSetsThePageStateAndLeavesTheLayout) {
    HostBlock host(make_pattern_dib(6, 3, pattern));
    CVellumcraft image;
    move_view(image);
    const View before = view_of(image);
    // Makes sure the view really was moved; otherwise the zoom of 100 after the import would prove
    // nothing.
    ASSERT_EQ(before.zoom, 200u);
    ASSERT_EQ(image.image_import_DIB(host.get()), vc::status_ok);
    const View after = view_of(image);
    EXPECT_EQ(after.zoom, 100u);
    EXPECT_EQ(after.scroll_x, 0);
    EXPECT_EQ(after.scroll_y, 0);
    // The zoom and scroll go back to their start, but the display rectangle is left as it was, so
    // a caller has to lay the page out again itself. RECT is four LONGs without gaps, which makes
    // comparing its bytes sound.
    EXPECT_EQ(std::memcmp(&after.display, &before.display, sizeof(RECT)), 0) << "no layout is made";
    RECT rect{};
    image.image_rect_get(rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 5);
    EXPECT_EQ(rect.bottom, 2);
    UINT pages = 0;
    image.page_count_get(pages);
    EXPECT_EQ(pages, 1u);
    EXPECT_EQ(holders(block_of(image)), 1u);
    EXPECT_NE(block_of(image), host.get());
}

TEST_F(ImportBitmap, ResolutionRoundsToWholeDotsPerInchBothWays) {
    struct Case {
        LONG ppm;
        LONG dpi;
        LONG page_ppm;
    };
    // The page's pixels per metre are worked out again from the whole dpi, not carried over from
    // the host: 3759 * 0.0254 = 95.48 gives 95 dpi, and 95 / 0.0254 = 3740.2 gives 3740.
    const Case cases[] = {
        {3780, 96, 3780},     // 96.01 dpi
        {3759, 95, 3740},     // 95.48 dpi: a page of 95 dpi, whose ppm are those of 95 dpi
        {3760, 96, 3780},     // 95.50 dpi rounds up
        {11811, 300, 11811},  // 299.99 dpi
        {2835, 72, 2835},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ppm);
        HostBlock host(DibBytes(1, 1, 24, BI_RGB, 40, c.ppm, c.ppm).rows({1, 2, 3, 0}).global());
        CVellumcraft image;
        ASSERT_EQ(image.image_import_DIB(host.get()), vc::status_ok);
        LONG x = 0, y = 0;
        image.image_resolution_get(x, y);
        EXPECT_EQ(x, c.dpi);
        EXPECT_EQ(y, c.dpi);
        EXPECT_EQ(header_of(image).biXPelsPerMeter, c.page_ppm);
        EXPECT_EQ(header_of(image).biYPelsPerMeter, c.page_ppm);
    }
}

TEST_F(ImportBitmap, AFailedDecodingLeavesNoImageWhileACopyKeepsTheOldPage) {
    HostBlock first(make_pattern_dib(3, 3, pattern));
    CVellumcraft image;
    ASSERT_EQ(image.image_import_DIB(first.get()), vc::status_ok);
    // The copy is a second holder of the block, and it is what keeps the old page alive when the
    // import below loses it.
    CVellumcraft copy(image);
    const std::vector<BYTE> old_rows = page_rows(copy);
    // A header GDI+ does not take: two colour planes.
    DibBytes refused(2, 2, 24);
    // The block has all of its 16 bytes of rows, two of 8, so nothing is cut short and the refusal
    // comes only at the decoding. By then the old page has been given up, unlike the refusals for
    // a short block, which leave the page in place.
    refused.header().biPlanes = 2;
    HostBlock second(refused.rows(std::vector<BYTE>(16, 0)).global());
    EXPECT_EQ(image.image_import_DIB(second.get()), vc::status_imaging_failed);
    EXPECT_FALSE(image.image_is_valid());
    LONG width = -1, height = -1;
    WORD bits = 1;
    image.image_dimensions_get(width, height, bits);
    // The OR is 0 only if all three are, and the starting values of -1, -1 and 1 show that the
    // call wrote each of them.
    EXPECT_EQ(width | height | bits, 0) << "the header reads all zero";
    EXPECT_TRUE(copy.image_is_valid());
    EXPECT_EQ(page_rows(copy), old_rows);
    // The failed import still gave up its own hold on the old block, taking the count from 2 to 1.
    EXPECT_EQ(holders(block_of(copy)), 1u);
}

// A block, header included, must fit the address space as well as biSizeImage: where a 32-bit process can't
// hold the rows, each case says so beside what a 64-bit one holds.
constexpr bool in_32_bits = sizeof(void*) == 4;

TEST(BlockRows, StridesAndSizesWithoutWrapAround) {
    struct Case {
        LONG width, height;
        bool fits_64, fits_32;
        UINT stride;
        DWORD bytes;
    };
    // The 32-bit limit is 2^31 - 1 bytes with the header: 3 * 715827868 = 2147483604, plus 40 is
    // 2147483644 and fits, while one pixel more makes a row of 2147483608 and a block of exactly
    // 2^31. The 64-bit limit is the DWORD biSizeImage, so 4294967292 fits and a second such row
    // does not.
    const Case cases[] = {
        {1, 2, true, true, 4, 8},
        {4, 1, true, true, 12, 12},
        {5, 2, true, true, 16, 32},
        {715827868, 1, true, true, 2147483604u, 2147483604u},  // the largest row a 32-bit process can hold
        {715827869, 1, true, false, 2147483608u, 2147483608u},
        {1, 536870901, true, true, 4, 2147483604u},  // the most rows of 4 bytes it can hold
        {1, 536870902, true, false, 4, 2147483608u},
        {1431655764, 1, true, false, 4294967292u, 4294967292u},  // the largest row that fits biSizeImage
        {1431655764, 2, false, false, 0, 0},
        {1431655765, 1, false, false, 0, 0},  // 3w + 3 passes 2^32
        {65536, 65536, false, false, 0, 0},   // 3 * 2^32: would wrap to 0 in 32 bits
        {0x7fffffff, 0x7fffffff, false, false, 0, 0},
        {0, 5, false, false, 0, 0},
        {5, 0, false, false, 0, 0},
        {-5, 5, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const bool fits = in_32_bits ? c.fits_32 : c.fits_64;
        vc::BlockRows rows;
        ASSERT_EQ(vc::block_rows(c.width, c.height, rows), fits);
        // When the size is refused there is no stride or byte count to compare; the zeros in those
        // cases are only placeholders.
        if (!fits) continue;
        EXPECT_EQ(rows.stride, c.stride);
        EXPECT_EQ(rows.bytes, c.bytes);
    }
}

// The section GDI+ renders is packed only when it is what the packing reads and its rows, counted in 64 bits,
// fit the address space: a 32-bit size that wrapped would point the packing past the section's end.
TEST(BlockRows, OnlySectionsOfWholeAddressableRowsArePacked) {
    struct Case {
        const char* what;
        LONG width, height, row_bytes;
        WORD bits;
        bool has_pixels, packable_64, packable_32;
    };
    // Rows must be exactly 4 * width bytes apart. 32768 pixels make rows of 131072 bytes; 16383 of
    // them stay below 2^31 and 16384 reach it, which a 32-bit process can't address. In the last
    // case 4 * 0x40000000 is 2^32, so a row length of 0 matches only if the product wraps.
    const Case cases[] = {
        {"3 x 2", 3, 2, 12, 32, true, true, true},
        {"no pixels", 3, 2, 12, 32, false, false, false},
        {"24 bits a pixel", 3, 2, 12, 24, true, false, false},
        {"rows further apart than 4 x w", 3, 2, 16, 32, true, false, false},
        {"top-down", 3, -2, 12, 32, true, false, false},
        {"no width", 0, 2, 0, 32, true, false, false},
        {"a negative row length", 3, 2, -12, 32, true, false, false},
        {"2^31 - 2^17 bytes", 32768, 16383, 131072, 32, true, true, true},
        {"2^31 bytes", 32768, 16384, 131072, 32, true, true, false},
        {"2^34 bytes, 0 in 32 bits", 65536, 65536, 262144, 32, true, true, false},
        {"rows of 2^32 bytes, counted as 0", 0x40000000, 1, 0, 32, true, false, false},
    };
    // Enough for the 3 x 2 section alone. The larger cases point at the same 24 bytes, so the
    // check may test the pointer but must not read pixels through it.
    BYTE pixels[24] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fields not set below stay 0, bmHeight among them, so the height has to be taken from the
        // info header, where its sign also tells top-down rows.
        DIBSECTION section{};
        section.dsBm.bmBits = c.has_pixels ? pixels : nullptr;
        section.dsBm.bmWidthBytes = c.row_bytes;
        section.dsBmih.biWidth = c.width;
        section.dsBmih.biHeight = c.height;
        section.dsBmih.biBitCount = c.bits;
        EXPECT_EQ(vc::is_packable_section(section), in_32_bits ? c.packable_32 : c.packable_64);
    }
}

TEST(Resolution, ConversionsAddAHalfAndTruncate) {
    EXPECT_EQ(vc::rounded_dpi(95.5f), 96);
    EXPECT_EQ(vc::rounded_dpi(95.4f), 95);
    EXPECT_EQ(vc::rounded_dpi(96.0f), 96);
    EXPECT_EQ(vc::rounded_dpi(0.0f), 0);  // a failed query
    // Converting a NaN or an out-of-range value to an integer is undefined in C++, so both need
    // handling before the cast: NaN gives 0, and 1e30 stops at the largest LONG.
    EXPECT_EQ(vc::rounded_dpi(std::nan("")), 0);
    EXPECT_EQ(vc::rounded_dpi(1e30), std::numeric_limits<LONG>::max());
    EXPECT_EQ(vc::ppm_from_dpi(96), 3780);
    EXPECT_EQ(vc::ppm_from_dpi(0), 0);
    EXPECT_EQ(vc::ppm_from_dpi(300), 11811);
    // Dividing by 0.0254 makes the number about 39 times larger, so large dpi values must stop at
    // the limit instead of overflowing.
    EXPECT_EQ(vc::ppm_from_dpi(std::numeric_limits<LONG>::max()), std::numeric_limits<LONG>::max());
    EXPECT_EQ(vc::dpi_from_ppm(0), 0);
    EXPECT_EQ(vc::dpi_from_ppm(3780), 96);
    // 3759 gives 95.48, which is 95.98 with the half added and is cut to 95; 3760 gives 95.50,
    // which becomes 96.00 and so 96.
    EXPECT_EQ(vc::dpi_from_ppm(3759), 95);
    EXPECT_EQ(vc::dpi_from_ppm(3760), 96);
    // Whole dots per inch survive the trip to pixels per metre and back.
    for (LONG dpi = 1; dpi <= 2400; ++dpi) ASSERT_EQ(vc::dpi_from_ppm(vc::ppm_from_dpi(dpi)), dpi);
}

}  // namespace
