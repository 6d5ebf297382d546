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

unsigned pattern(LONG x, LONG y) { return 0x102030u + 0x010203u * static_cast<unsigned>(x + 7 * y); }

class ImportBitmap : public GdiplusTest {};

TEST_F(ImportBitmap, RowsArePaddedToFourBytesWithZeros) {
    struct Case {
        LONG width;
        std::size_t stride;
    };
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
            for (std::size_t k = 3 * c.width; k < c.stride; ++k) EXPECT_EQ(row[k], 0) << "fill byte " << k;
        }
    }
}

TEST_F(ImportBitmap, AOnePixelWideTwoHighPageIsA48ByteBlock) {
    HostBlock host(make_pattern_dib(1, 2, pattern));
    CVellumcraft image;
    ASSERT_EQ(image.image_import_DIB(host.get()), vc::status_ok);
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
    EXPECT_EQ(page_rows(image), (std::vector<BYTE>{10, 20, 30, 10, 20, 30, 0, 0}));
}

TEST_F(ImportBitmap, ImportSetsThePageStateAndLeavesTheLayout) {
    HostBlock host(make_pattern_dib(6, 3, pattern));
    CVellumcraft image;
    move_view(image);
    const View before = view_of(image);
    ASSERT_EQ(before.zoom, 200u);
    ASSERT_EQ(image.image_import_DIB(host.get()), vc::status_ok);
    const View after = view_of(image);
    EXPECT_EQ(after.zoom, 100u);
    EXPECT_EQ(after.scroll_x, 0);
    EXPECT_EQ(after.scroll_y, 0);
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
    CVellumcraft copy(image);
    const std::vector<BYTE> old_rows = page_rows(copy);
    // A header GDI+ does not take: two colour planes.
    DibBytes refused(2, 2, 24);
    refused.header().biPlanes = 2;
    HostBlock second(refused.rows(std::vector<BYTE>(16, 0)).global());
    EXPECT_EQ(image.image_import_DIB(second.get()), vc::status_imaging_failed);
    EXPECT_FALSE(image.image_is_valid());
    LONG width = -1, height = -1;
    WORD bits = 1;
    image.image_dimensions_get(width, height, bits);
    EXPECT_EQ(width | height | bits, 0) << "the header reads all zero";
    EXPECT_TRUE(copy.image_is_valid());
    EXPECT_EQ(page_rows(copy), old_rows);
    EXPECT_EQ(holders(block_of(copy)), 1u);
}

TEST(BlockRows, StridesAndSizesWithoutWrapAround) {
    struct Case {
        LONG width, height;
        bool fits;
        UINT stride;
        DWORD bytes;
    };
    const Case cases[] = {
        {1, 2, true, 4, 8},
        {4, 1, true, 12, 12},
        {5, 2, true, 16, 32},
        {1431655764, 1, true, 4294967292u, 4294967292u},  // the largest row that fits biSizeImage
        {1431655764, 2, false, 0, 0},
        {1431655765, 1, false, 0, 0},  // 3w + 3 passes 2^32
        {65536, 65536, false, 0, 0},   // 3 * 2^32: would wrap to 0 in 32 bits
        {0x7fffffff, 0x7fffffff, false, 0, 0},
        {0, 5, false, 0, 0},
        {5, 0, false, 0, 0},
        {-5, 5, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        vc::BlockRows rows;
        ASSERT_EQ(vc::block_rows(c.width, c.height, rows), c.fits);
        if (!c.fits) continue;
        EXPECT_EQ(rows.stride, c.stride);
        EXPECT_EQ(rows.bytes, c.bytes);
    }
}

TEST(Resolution, ConversionsAddAHalfAndTruncate) {
    EXPECT_EQ(vc::rounded_dpi(95.5f), 96);
    EXPECT_EQ(vc::rounded_dpi(95.4f), 95);
    EXPECT_EQ(vc::rounded_dpi(96.0f), 96);
    EXPECT_EQ(vc::rounded_dpi(0.0f), 0);  // a failed query
    EXPECT_EQ(vc::rounded_dpi(std::nan("")), 0);
    EXPECT_EQ(vc::rounded_dpi(1e30), std::numeric_limits<LONG>::max());
    EXPECT_EQ(vc::ppm_from_dpi(96), 3780);
    EXPECT_EQ(vc::ppm_from_dpi(0), 0);
    EXPECT_EQ(vc::ppm_from_dpi(300), 11811);
    EXPECT_EQ(vc::ppm_from_dpi(std::numeric_limits<LONG>::max()), std::numeric_limits<LONG>::max());
    EXPECT_EQ(vc::dpi_from_ppm(0), 0);
    EXPECT_EQ(vc::dpi_from_ppm(3780), 96);
    EXPECT_EQ(vc::dpi_from_ppm(3759), 95);
    EXPECT_EQ(vc::dpi_from_ppm(3760), 96);
    // Whole dots per inch survive the trip to pixels per metre and back.
    for (LONG dpi = 1; dpi <= 2400; ++dpi) ASSERT_EQ(vc::dpi_from_ppm(vc::ppm_from_dpi(dpi)), dpi);
}

}  // namespace
