// A picture keeps the format GDI+ reports for it apart from the layout of its rows: section pixels are
// reported as 24bppRGB while laid out as 32-bit rows, and whatever reads the rows follows the layout.
#include <gtest/gtest.h>

#include <cstring>

#include "raster/picture.h"
#include "raster/pixel_access.h"

namespace {

using namespace vcplatform;

// Fills the rows as a 32-bit section holds them: blue, green, red, filler.
void fill_section_rows(Picture& picture) {
    for (UINT y = 0; y < picture.height; ++y)
        for (UINT x = 0; x < picture.width; ++x) {
            const BYTE pixel[4] = {static_cast<BYTE>(10 * x), static_cast<BYTE>(20 * y), static_cast<BYTE>(x + y + 1),
                                   0xff};
            std::memcpy(picture.row(y) + 4 * x, pixel, 4);
        }
}

ARGB expected(UINT x, UINT y) { return 0xff000000u | ((x + y + 1) << 16) | ((20 * y) << 8) | (10 * x); }

TEST(PictureLayout, SectionPixelsReportTheirFormatAndAreReadByTheirLayout) {
    Picture picture;
    ASSERT_EQ(picture.allocate_section_pixels(3, 2, true), Outcome::ok);
    fill_section_rows(picture);
    EXPECT_EQ(picture.format, format_24bpp_rgb);
    EXPECT_EQ(picture.layout(), format_32bpp_rgb);
    EXPECT_EQ(picture.bits_per_pixel(), 32u);
    for (int settled = 0; settled < 2; ++settled) {
        SCOPED_TRACE(settled ? "packed into the reported format" : "as section pixels");
        for (UINT y = 0; y < picture.height; ++y) {
            ARGB row[3] = {};
            read_row_argb(picture, y, row);
            for (UINT x = 0; x < 3; ++x) EXPECT_EQ(row[x], expected(x, y)) << x << ", " << y;
        }
        ASSERT_EQ(picture.settle_format(), Outcome::ok);
        EXPECT_EQ(picture.format, format_24bpp_rgb);
        EXPECT_EQ(picture.layout(), format_24bpp_rgb);
    }
}

TEST(PictureLayout, PicturesMadeInAFormatAreLaidOutInIt) {
    for (const PixelFormat format : {format_1bpp_indexed, format_8bpp_indexed, format_16bpp_rgb565, format_24bpp_rgb,
                                     format_32bpp_argb, format_64bpp_argb}) {
        Picture picture;
        ASSERT_EQ(picture.allocate(5, 3, format), Outcome::ok);
        EXPECT_EQ(picture.layout(), format);
        EXPECT_EQ(picture.bits_per_pixel(), format_bits(format));
        BYTE rows[64] = {};
        picture.wrap(rows, 16, 2, 2, format_32bpp_rgb);
        EXPECT_EQ(picture.layout(), format_32bpp_rgb);
    }
}

}  // namespace
