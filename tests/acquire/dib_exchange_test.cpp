// Taking pages in as DIBs (sharing a block or copying a host's DIB) and handing them out.
#include <gtest/gtest.h>

#include <memory>

#include "acquire_support.h"
#include "test_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using namespace vctest;
namespace vc = Vellumcrafting;

// With at most three rows, 3 * x + y gives each pixel its own number, and in the small pages here
// no byte carries into the next. For example (0, 0) is 0x405060 and (1, 0) is 0x405060 + 0x090603
// = 0x495663, so a swapped row, column or colour byte shows up as a wrong value.
unsigned pattern(LONG x, LONG y) { return 0x405060u + 0x030201u * static_cast<unsigned>(3 * x + y); }

class DibExchange : public GdiplusTest {
protected:
    // An object holding a 5 x 2 page copied from a host DIB.
    void load(CVellumcraft& image, LONG width = 5, LONG height = 2) {
        HostBlock host(make_pattern_dib(width, height, pattern));
        // A failed ASSERT returns from this helper only, not from the test that called it, so a
        // failed load also shows up in the checks that follow it.
        ASSERT_EQ(image.image_import_DIB(host.get()), vc::status_ok);
    }
};

TEST_F(DibExchange, ANewObjectHandsOutNothing) {
    CVellumcraft image;
    EXPECT_EQ(block_of(image), nullptr);
    // Starts at a value that is not the answer, so a call that wrote nothing would be noticed.
    DWORD size = 99;
    image.DIB_area_size_get(size);
    EXPECT_EQ(size, 0u);
}

TEST_F(DibExchange, AreaOfAFiveByTwoPageIsTwoPaddedRowsBottomFirst) {
    CVellumcraft image;
    load(image);
    DWORD size = 0;
    image.DIB_area_size_get(size);
    // Five pixels of 3 bytes make 15, padded to 16, and two such rows make 32. The 40-byte header
    // is not counted.
    ASSERT_EQ(size, 32u);
    // Eight bytes longer than the area and filled with a marker, so that both a write past byte 31
    // and a fill byte left unwritten can be told from real output.
    std::vector<BYTE> area(40, 0xAA);
    ASSERT_EQ(image.DIB_area_get(area.data()), vc::status_ok);
    for (LONG y = 0; y < 2; ++y) {
        const BYTE* row = area.data() + (1 - y) * 16;
        for (LONG x = 0; x < 5; ++x) {
            const unsigned rgb = pattern(x, y);
            // Bytes run blue, green, red: pattern(0, 0) = 0x405060 is stored as 0x60, 0x50, 0x40.
            EXPECT_EQ(row[3 * x], BYTE(rgb));
            EXPECT_EQ(row[3 * x + 1], BYTE(rgb >> 8));
            EXPECT_EQ(row[3 * x + 2], BYTE(rgb >> 16));
        }
        EXPECT_EQ(row[15], 0);
    }
    EXPECT_EQ(area[32], 0xAA) << "nothing beyond the area is written";
}

TEST_F(DibExchange, AreaStatuses) {
    CVellumcraft empty, full;
    load(full);
    BYTE buffer[64];
    // Both conditions hold here, a null buffer and no page. The null pointer is the one reported,
    // which fixes the order of the two checks.
    EXPECT_EQ(empty.DIB_area_get(nullptr), vc::status_null_pointer);
    EXPECT_EQ(full.DIB_area_get(nullptr), vc::status_null_pointer);
    EXPECT_EQ(empty.DIB_area_get(buffer), vc::status_no_image);
    EXPECT_EQ(full.DIB_area_get(buffer), vc::status_ok);
}

TEST_F(DibExchange, SharingABlockCopiesNothingAndKeepsTheTakersView) {
    CVellumcraft a, b;
    load(a);
    a.image_resolution_set(300, 300);  // a holder's own setting does not travel with the block
    move_view(b);
    // Taken before the import and compared after it. Taking over a shared block must leave zoom,
    // scroll and display alone, whereas copying a host's DIB sets the zoom back to 100 and the
    // scroll to 0.
    const View b_view = view_of(b);
    HGLOBAL handle = block_of(a);
    ASSERT_EQ(b.image_import_DIB(handle), vc::status_ok);
    EXPECT_EQ(block_of(b), handle);
    EXPECT_EQ(holders(handle), 2u);
    EXPECT_EQ(page_rows(b), page_rows(a));
    const PageFacts facts = facts_of(b);
    EXPECT_EQ(facts.pages, 1u);
    EXPECT_EQ(facts.width, 5);
    EXPECT_EQ(facts.height, 2);
    EXPECT_EQ(facts.bits, 24);
    EXPECT_EQ(facts.dpi_x, 96);  // from the block's own pixels per metre
    EXPECT_EQ(facts.dpi_y, 96);
    // The rectangle holds the last column and row, not the size: 5 x 2 gives right 4 and bottom 1.
    EXPECT_EQ(facts.rect.right, 4);
    EXPECT_EQ(facts.rect.bottom, 1);
    EXPECT_TRUE(view_of(b) == b_view);
    // The pixels are shared, not copied: a change through one holder shows through the other.
    static_cast<BYTE*>(handle)[40] ^= 0xFF;
    // Byte 40 is the first one after the 40-byte header, so it is element 0 of the rows. Had the
    // import made a copy, only one of the two reads would have flipped.
    EXPECT_EQ(page_rows(b)[0], page_rows(a)[0]);
}

TEST_F(DibExchange, ASharerOutlivesTheObjectItSharedWith) {
    auto a = std::make_unique<CVellumcraft>();
    load(*a);
    // Copied into a vector of its own, since the object it came from is gone by the time of the
    // comparison.
    const std::vector<BYTE> rows = page_rows(*a);
    CVellumcraft b;
    ASSERT_EQ(b.image_import_DIB(block_of(*a)), vc::status_ok);
    // Destroying the first holder takes the count from 2 to 1. The block may be freed only when
    // the last holder lets go, so the rows must still be readable through the other object.
    a.reset();
    EXPECT_TRUE(b.image_is_valid());
    EXPECT_EQ(page_rows(b), rows);
    EXPECT_EQ(holders(block_of(b)), 1u);
}

TEST_F(DibExchange, ImportingTheObjectsOwnBlockKeepsItAndItsCount) {
    CVellumcraft image;
    load(image);
    HGLOBAL handle = block_of(image);
    // The block coming in is also the one being replaced. Giving up the old block before taking
    // the new one would bring its count from 1 to 0 and free the page in the middle of the import;
    // taking it without giving up the old hold would leave 2.
    ASSERT_EQ(image.image_import_DIB(handle), vc::status_ok);
    EXPECT_EQ(block_of(image), handle);
    EXPECT_EQ(holders(handle), 1u);
    RECT rect{};
    image.image_rect_get(rect);
    EXPECT_EQ(rect.right, 4);
    EXPECT_EQ(rect.bottom, 1);
    UINT pages = 0;
    image.page_count_get(pages);
    EXPECT_EQ(pages, 1u);
}

TEST_F(DibExchange, AnEightBitHostDibWithAFullTableIsCopiedAndLeftAlone) {
    std::vector<DWORD> colours(256);
    // The three channels differ in each entry, so a wrong index or channel order can't pass: entry
    // 253 is 0xfd027e, from 253, 255 - 253 = 2 and 253 / 2 = 126.
    for (DWORD i = 0; i < 256; ++i) colours[i] = (i << 16) | ((255 - i) << 8) | (i / 2);
    HostBlock host(DibBytes(3, 2, 8).dwords(colours).rows({0, 1, 2, 0, 253, 254, 255, 0}).global());
    const std::vector<BYTE> before = host.bytes();
    CVellumcraft image;
    ASSERT_EQ(image.image_import_DIB(host.get()), vc::status_ok);
    EXPECT_EQ(host.bytes(), before);
    EXPECT_EQ(holders(host.get()), 0u) << "a host's block is never entered";
    EXPECT_NE(block_of(image), host.get());
    LONG width = 0, height = 0;
    WORD bits = 0;
    image.image_dimensions_get(width, height, bits);
    EXPECT_EQ(bits, 24);
    // Rows are bottom-up: the second row in memory is the top line.
    EXPECT_EQ(page_pixel(image, 0, 0), colours[253]);
    EXPECT_EQ(page_pixel(image, 2, 0), colours[255]);
    EXPECT_EQ(page_pixel(image, 1, 1), colours[1]);
    // The same handle again is copied again.
    ASSERT_EQ(image.image_import_DIB(host.get()), vc::status_ok);
    EXPECT_EQ(page_pixel(image, 0, 0), colours[253]);
    EXPECT_EQ(holders(host.get()), 0u);
    EXPECT_EQ(holders(block_of(image)), 1u);
}

TEST_F(DibExchange, TheCopyingPathLeavesTheOtherHoldersOfTheOldBlock) {
    CVellumcraft image;
    load(image);
    CVellumcraft copy(image);
    HGLOBAL old_block = block_of(image);
    ASSERT_EQ(holders(old_block), 2u);
    HostBlock host(make_pattern_dib(2, 2, pattern));
    ASSERT_EQ(image.image_import_DIB(host.get()), vc::status_ok);
    EXPECT_NE(block_of(image), old_block);
    EXPECT_EQ(block_of(copy), old_block);
    // The import gives up only this object's hold, taking the count from 2 to 1. The copy keeps
    // the old 5 x 2 page, so replacing a page must never write into a block that others hold.
    EXPECT_EQ(holders(old_block), 1u);
    EXPECT_EQ(facts_of(copy).width, 5);
}

// Failures before the page is replaced leave the object exactly as it was.
TEST_F(DibExchange, ANullHandleChangesNothing) {
    CVellumcraft image;
    load(image);
    // Moves the view away from its starting state, so that an import which reset it would be
    // caught.
    move_view(image);
    const PageFacts facts = facts_of(image);
    const View view = view_of(image);
    const std::vector<BYTE> rows = page_rows(image);
    // A null handle is answered with the out-of-memory status, not the null-pointer status that
    // DIB_area_get gives. Callers see this value, so it has to stay.
    EXPECT_EQ(image.image_import_DIB(nullptr), vc::status_out_of_memory);
    EXPECT_TRUE(facts_of(image) == facts);
    EXPECT_TRUE(view_of(image) == view);
    EXPECT_EQ(page_rows(image), rows);
    const BITMAPINFOHEADER h = header_of(image);
    EXPECT_EQ(h.biWidth, 5);
    EXPECT_EQ(h.biSizeImage, 32u);
}

TEST_F(DibExchange, HostDibsAskingForMoreThanTheirBlockHoldsAreRefused) {
    struct Case {
        const char* name;
        DibBytes dib;
        SIZE_T block;  // bytes of the host's block; 0 for the DIB's own size
    };
    auto rows_missing = DibBytes(4, 100, 24);
    // A row of 4 pixels takes 12 bytes, so 100 rows need 1200, and only two rows, 24 bytes, are
    // there.
    rows_missing.rows(std::vector<BYTE>(12 * 2, 1));
    auto table_missing = DibBytes(2, 1, 8);
    table_missing.dwords({0x112233});
    auto huge = DibBytes(0x7fffffff, 0x7fffffff, 32);
    // A row of 0x7fffffff pixels at 4 bytes each is 0x1fffffffc bytes, more than 32 bits hold, so
    // the size has to be worked out in a wider type before it is compared with the block.
    huge.rows({1, 2, 3, 4});
    auto colour_count_huge = DibBytes(1, 1, 24);
    // At 4 bytes an entry this table takes 2^32 bytes, which is 0 when counted in 32 bits. The
    // table would then seem to fit, although the block holds only one row after its header.
    colour_count_huge.header().biClrUsed = 0x40000000;
    colour_count_huge.rows({1, 2, 3, 0});
    auto header_size_huge = DibBytes(1, 1, 24);
    header_size_huge.header().biSize = 0x7fffffff;
    header_size_huge.rows({1, 2, 3, 0});
    // With a 40-byte header, BI_BITFIELDS calls for three DWORD masks right after it. This block
    // has neither masks nor rows.
    auto masks_missing = DibBytes(1, 1, 16, BI_BITFIELDS);
    const Case cases[] = {
        {"rows cut short", rows_missing, 0},
        {"colour table cut short", table_missing, 0},
        {"huge picture in a small block", huge, 0},
        {"colour count beyond the block", colour_count_huge, 0},
        {"header size beyond the block", header_size_huge, 0},
        {"masks missing", masks_missing, 0},
        {"header cut short", DibBytes(1, 1, 24), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object with a page for each case, so that one refusal can't hide what the next one
        // does to the page.
        CVellumcraft image;
        load(image);
        const PageFacts facts = facts_of(image);
        HostBlock host(c.dib.global(GMEM_MOVEABLE, c.block));
        EXPECT_EQ(image.image_import_DIB(host.get()), vc::status_imaging_failed);
        EXPECT_TRUE(facts_of(image) == facts) << "refused before the page is touched";
        EXPECT_EQ(holders(host.get()), 0u);
    }
}

TEST_F(DibExchange, HostDibsAreReadByTheFullRulesOfTheFormat) {
    struct Case {
        const char* name;
        DibBytes dib;
        unsigned top_left, bottom_right;
    };
    // 2 x 2 pictures; the rows in memory give bottom-left (0x0000ff), bottom-right, top-left, top-right.
    const std::vector<BYTE> rgb565 = {0x1f, 0x00, 0xe0, 0x07, 0x00, 0xf8, 0xff, 0xff};
    // The little-endian words are 0x001f, 0x03e0, 0x7c00 and 0x7fff: blue, green, red and white
    // with five bits a channel. A full channel has to widen to 0xff, so the expected colours are
    // the same as for the 565 rows.
    const std::vector<BYTE> rgb555 = {0x1f, 0x00, 0xe0, 0x03, 0x00, 0x7c, 0xff, 0x7f};
    auto v4 = DibBytes(2, 2, 16, BI_BITFIELDS, 108);
    v4.masks_inside(0xf800, 0x07e0, 0x001f).rows(rgb565);
    auto v5 = DibBytes(2, 2, 16, BI_BITFIELDS, 124);
    v5.masks_inside(0xf800, 0x07e0, 0x001f).rows(rgb565);
    auto masks_after_header = DibBytes(2, 2, 16, BI_BITFIELDS);
    // Here the masks lie between the header and the rows, so the pixels start 12 bytes later than
    // in the V4 and V5 cases, where the header itself holds the masks.
    masks_after_header.dwords({0xf800, 0x07e0, 0x001f}).rows(rgb565);
    auto masks_555 = DibBytes(2, 2, 16, BI_BITFIELDS);
    masks_555.dwords({0x7c00, 0x03e0, 0x001f}).rows(rgb555);
    auto plain_16 = DibBytes(2, 2, 16);
    plain_16.rows(rgb555);
    auto v5_24 = DibBytes(2, 2, 24, BI_RGB, 124);
    v5_24.rows({0xff, 0, 0, 0, 0xff, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 0});
    // The bytes are those of the V5 24-bit case, but the negative height makes the first row the
    // top one. Blue therefore moves from bottom left to top left, and the page must still report a
    // height of 2.
    auto top_down = DibBytes(2, -2, 24);
    top_down.rows({0xff, 0, 0, 0, 0xff, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 0});
    auto short_table = DibBytes(2, 2, 8);
    // With a count of 3 the rows start 12 bytes after the header. Taking a full table of 256
    // entries would place them beyond the block's end.
    short_table.header().biClrUsed = 3;
    short_table.dwords({0x0000ff, 0x00ff00, 0xff0000}).rows({0, 1, 0, 0, 2, 1, 0, 0});
    auto four_bit_short_table = DibBytes(2, 2, 4);
    four_bit_short_table.header().biClrUsed = 2;
    // The high half of a byte is the left pixel: 0x10 in the top row is index 1 then 0, so the top
    // left is white.
    four_bit_short_table.dwords({0x0000ff, 0xffffff}).rows({0x00, 0, 0, 0, 0x10, 0, 0, 0});
    auto one_bit = DibBytes(2, 2, 1);
    // The highest bit is the leftmost pixel. 0x40 sets the right pixel of the bottom row and 0x80
    // the left one of the top row, so both corners checked are white.
    one_bit.dwords({0x0000ff, 0xffffff}).rows({0x40, 0, 0, 0, 0x80, 0, 0, 0});
    auto advisory_table = DibBytes(2, 2, 24);
    // A 24-bit picture needs no colour table, yet the two entries still take 8 bytes ahead of the
    // rows. Unless they are skipped, the first pixels would be read from the table.
    advisory_table.header().biClrUsed = 2;
    advisory_table.dwords({0x123456, 0x654321})
        .rows({0xff, 0, 0, 0, 0xff, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 0});
    const Case cases[] = {
        {"V4 header with masks inside", v4, 0xff0000, 0x00ff00},
        {"V5 header with masks inside", v5, 0xff0000, 0x00ff00},
        {"masks after a 40-byte header", masks_after_header, 0xff0000, 0x00ff00},
        {"555 masks", masks_555, 0xff0000, 0x00ff00},
        {"16 bits without masks is 555", plain_16, 0xff0000, 0x00ff00},
        {"V5 header, 24 bits", v5_24, 0xff0000, 0x00ff00},
        {"top-down rows", top_down, 0x0000ff, 0xffffff},
        {"8 bits, three colours", short_table, 0xff0000, 0x00ff00},
        {"4 bits, two colours", four_bit_short_table, 0xffffff, 0x0000ff},
        {"1 bit", one_bit, 0xffffff, 0xffffff},
        {"24 bits with an advisory colour table", advisory_table, 0xff0000, 0x00ff00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostBlock host(c.dib.global());
        CVellumcraft image;
        ASSERT_EQ(image.image_import_DIB(host.get()), vc::status_ok);
        const PageFacts facts = facts_of(image);
        EXPECT_EQ(facts.width, 2);
        EXPECT_EQ(facts.height, 2);
        EXPECT_EQ(page_pixel(image, 0, 0), c.top_left);
        EXPECT_EQ(page_pixel(image, 1, 1), c.bottom_right);
    }
}

TEST_F(DibExchange, AHostDibWithoutAResolutionTakesTheBitmapsDefault) {
    struct Case {
        LONG x_ppm, y_ppm;
        LONG dpi_x, dpi_y;
    };
    // GDI+ gives a bitmap made from a DIB 96 dpi of its own.
    const Case cases[] = {
        {0, 0, 96, 96}, {-3780, -100, 96, 96}, {11811, 0, 300, 96}, {0, 2835, 96, 72}, {10, 10, 96, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x_ppm << ", " << c.y_ppm);
        HostBlock host(DibBytes(1, 1, 24, BI_RGB, 40, c.x_ppm, c.y_ppm).rows({1, 2, 3, 0}).global());
        CVellumcraft image;
        ASSERT_EQ(image.image_import_DIB(host.get()), vc::status_ok);
        LONG x = 0, y = 0;
        image.image_resolution_get(x, y);
        EXPECT_EQ(x, c.dpi_x);
        EXPECT_EQ(y, c.dpi_y);
    }
}

TEST_F(DibExchange, FixedHostBlocksAreReadToo) {
    CVellumcraft image;
    // The handle of a fixed block is its address, while a movable one has to be locked to get at
    // its bytes. The import must take both.
    HostBlock host(DibBytes(1, 1, 24).rows({1, 2, 3, 0}).global(GMEM_FIXED));
    ASSERT_EQ(image.image_import_DIB(host.get()), vc::status_ok);
    EXPECT_EQ(page_pixel(image, 0, 0), 0x030201u);
}

}  // namespace
