// The headers a PDF document reads itself, taken from files that ImageMagick, libtiff and Pillow wrote and
// then damaged or changed a field at a time: a page PDF can carry as it is is recognised with its facts, and
// everything else is declined (to be decoded instead), without reading outside the file.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "output/pdf/carried_pages.h"
#include "test_support.h"

namespace {

namespace pdf = Vellumcrafting::pdf;
using Bytes = std::vector<BYTE>;

// Binary mode keeps Windows from translating line ends. A file that can't be opened gives an empty
// vector and no error here, while the cases index into the result, so the fixture has to exist.
Bytes fixture_bytes(const std::string& name) {
    std::ifstream in(vctest::fixture(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Low byte first, as in a TIFF that starts with II. Nothing checks the range: at + 1 must lie
// inside b.
void put16le(Bytes& b, std::size_t at, unsigned v) {
    b[at] = static_cast<BYTE>(v);
    b[at + 1] = static_cast<BYTE>(v >> 8);
}
void put32le(Bytes& b, std::size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}
// PNG stores its numbers high byte first: 51 is written as 00 00 00 33.
void put32be(Bytes& b, std::size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (24 - 8 * i));
}

// pdf_g4_strips.tif: little-endian, one directory at 282, 40 x 30 in four strips of 8 rows.
constexpr std::size_t directory = 282;
// A directory is a 2-byte count followed by 12-byte entries, each starting with its tag, so entry
// i lies at 282 + 2 + 12 * i. The count is read from the bytes as they are now, so a case that
// damages it can't look up a tag afterwards.
std::size_t entry_of(const Bytes& b, unsigned tag) {
    const unsigned count = b[directory] | (b[directory + 1] << 8);
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t at = directory + 2 + 12 * i;
        if (static_cast<unsigned>(b[at] | (b[at + 1] << 8)) == tag) return at;
    }
    // ADD_FAILURE marks the test failed but doesn't stop it, so a position must still be returned.
    ADD_FAILURE() << "no tag " << tag;
    return 0;
}
// An entry's last four bytes, 8 in, hold its value. Writing all four suits a 16-bit value too,
// since little-endian puts it in the first two. Where the values don't fit, as with the four strip
// offsets of tag 273, the field holds the position of their array, and that is what changes.
void set_tag(Bytes& b, unsigned tag, DWORD value) { put32le(b, entry_of(b, tag) + 8, value); }

// One change to the fixture, the zero-based page asked for, and whether that page may be carried.
// The change works in place and may also resize the bytes.
struct TiffCase {
    const char* what;
    std::function<void(Bytes&)> change;
    UINT page;
    bool carried;
};

TEST(CarriedPages, G4TiffPagesAreCarriedOnlyWhenEveryFieldSaysSo) {
    // Each declined case spoils one thing. With 10 rows a strip, 30 rows need three strips while
    // the file lists four. The loop case overwrites the next-directory offset, which follows the
    // last entry, with the directory's own position.
    const TiffCase cases[] = {
        {"as written", [](Bytes&) {}, 0, true},
        {"min-is-black", [](Bytes& b) { set_tag(b, 262, 1); }, 0, true},
        {"fill order 2", [](Bytes& b) { set_tag(b, 266, 2); }, 0, false},
        {"G3", [](Bytes& b) { set_tag(b, 259, 3); }, 0, false},
        {"turned", [](Bytes& b) { set_tag(b, 274, 3); }, 0, false},
        {"two samples", [](Bytes& b) { set_tag(b, 277, 2); }, 0, false},
        {"no rows a strip", [](Bytes& b) { set_tag(b, 278, 0); }, 0, false},
        {"strips that don't add up", [](Bytes& b) { set_tag(b, 278, 10); }, 0, false},
        {"strip offsets outside the file", [](Bytes& b) { set_tag(b, 273, 0xFFFFFF00u); }, 0, false},
        {"a strip past the end", [](Bytes& b) { set_tag(b, 279, 0xFFFFFF00u); }, 0, false},
        {"a directory of 65535 entries", [](Bytes& b) { put16le(b, directory, 0xFFFF); }, 0, false},
        {"a directory outside the file", [](Bytes& b) { put32le(b, 4, 0x7FFFFFF0u); }, 0, false},
        {"cut inside the directory", [](Bytes& b) { b.resize(directory + 40); }, 0, false},
        {"not TIFF", [](Bytes& b) { b[0] = 'X'; }, 0, false},
        {"BigTIFF", [](Bytes& b) { b[2] = 43; }, 0, false},
        // A chain that points back at itself: every walk is bounded.
        {"a loop, page 5",
         [](Bytes& b) { put32le(b, directory + 2 + 12 * (b[directory] | (b[directory + 1] << 8)), directory); }, 5,
         false},
        {"past the last page", [](Bytes&) {}, 1, false},
    };
    for (const TiffCase& c : cases) {
        // Read afresh for each case, so no change carries over into the next.
        Bytes bytes = fixture_bytes("pdf_g4_strips.tif");
        c.change(bytes);
        pdf::MemoryBytes source(bytes);
        pdf::PageImages page;
        pdf::TiffPagePlace place;
        EXPECT_EQ(pdf::read_g4_tiff_page(source, c.page, page, place), c.carried) << c.what;
        if (!c.carried) continue;
        ASSERT_EQ(page.images.size(), 4u) << c.what;
        // 30 rows in strips of 8: three full strips make 24, which leaves 6 for the last.
        const DWORD rows[] = {8, 8, 8, 6};
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(page.images[i].height, rows[i]) << c.what;
        EXPECT_EQ(page.width(), 40u);
        EXPECT_DOUBLE_EQ(page.dpi_x, 200);
        // The expectation hangs on the case's name, so renaming that case means changing this
        // string too.
        EXPECT_EQ(page.images[0].black_is_1, std::string(c.what) == "min-is-black");
    }
    // A page past the last of a whole chain is known to be missing without decoding.
    pdf::MemoryBytes whole(fixture_bytes("pdf_g4_pages.tif"));
    pdf::PageImages page;
    pdf::TiffPagePlace place;
    // Pages count from 0, so 3 asks for a fourth page. past_last tells this refusal from that of a
    // page which exists but can't be carried.
    EXPECT_FALSE(pdf::read_g4_tiff_page(whole, 3, page, place));
    EXPECT_TRUE(place.past_last);
}

struct ChunkCase {
    const char* what;
    std::function<void(Bytes&)> change;
    bool carried;
};

// The fixture changed as a case says, then read: whether the reader carries it, with the bytes it read.
bool carried_after(const char* name, const ChunkCase& c, bool (*read)(pdf::ByteSource&, pdf::PageImages&), Bytes& bytes,
                   pdf::PageImages& page) {
    // The caller owns bytes and sees them as changed, so it can compare the page with what was
    // really read and not with the fixture on disk.
    bytes = fixture_bytes(name);
    c.change(bytes);
    pdf::MemoryBytes source(bytes);
    return read(source, page);
}

// png_palette4.png: IHDR at 8, PLTE at 33 (16 colours), IDAT at 93, IEND at 139.
Bytes with_chunk(Bytes b, std::size_t at, const char* type, std::size_t length) {
    // A PNG chunk is 12 bytes besides its data: length, type and CRC, 4 each. The CRC stays zero,
    // and the ancillary case still expects the page to be carried. The case of the type's first
    // letter decides the rest: lower case is ancillary and may be skipped, upper case is critical.
    Bytes chunk(12 + length, 0);
    put32be(chunk, 0, static_cast<DWORD>(length));
    for (int i = 0; i < 4; ++i) chunk[4 + i] = static_cast<BYTE>(type[i]);
    b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
    return b;
}

TEST(CarriedPages, PngsAreCarriedByTheirDataOnlyWithoutAlphaOrInterlacing) {
    // IHDR's data starts at 8 + 8 = 16: width at 16, colour type at 25, interlace method at 28.
    // Chunks are inserted at 93, between the palette and the image data. Erasing 33 to 93 removes
    // all of PLTE, 12 + 48 bytes.
    const ChunkCase cases[] = {
        {"as written", [](Bytes&) {}, true},
        {"an ancillary chunk", [](Bytes& b) { b = with_chunk(b, 93, "teXt", 4); }, true},
        {"interlaced", [](Bytes& b) { b[8 + 8 + 12] = 1; }, false},
        {"grey and alpha", [](Bytes& b) { b[8 + 8 + 9] = 4; }, false},
        {"transparency", [](Bytes& b) { b = with_chunk(b, 93, "tRNS", 1); }, false},
        {"a critical chunk unknown", [](Bytes& b) { b = with_chunk(b, 93, "ABCD", 0); }, false},
        {"an IDAT longer than the file", [](Bytes& b) { put32be(b, 93, 0x7FFFFFF0u); }, false},
        {"an IDAT beyond the format's bound", [](Bytes& b) { put32be(b, 93, 0x80000000u); }, false},
        {"no IEND", [](Bytes& b) { b.resize(139); }, false},
        {"no palette", [](Bytes& b) { b.erase(b.begin() + 33, b.begin() + 93); }, false},
        {"a palette of 17 colours for 4 bits",
         [](Bytes& b) {
             // The three bytes go in at 89, after the last colour and before the CRC. The length
             // then becomes 17 * 3 = 51, so the chunks after it still line up and only the number
             // of colours is wrong: 4 bits can index 16.
             b.insert(b.begin() + 33 + 8 + 48, 3, BYTE{0});
             put32be(b, 33, 51);
         },
         false},
        {"IHDR of 12 bytes", [](Bytes& b) { put32be(b, 8, 12); }, false},
        {"zero width", [](Bytes& b) { put32be(b, 16, 0); }, false},
    };
    for (const ChunkCase& c : cases) {
        Bytes bytes;
        pdf::PageImages page;
        EXPECT_EQ(carried_after("png_palette4.png", c, pdf::read_png_page, bytes, page), c.carried) << c.what;
        if (!c.carried) continue;
        ASSERT_EQ(page.images.size(), 1u);
        EXPECT_EQ(page.images[0].colour, pdf::ColourSpace::indexed);
        EXPECT_EQ(page.images[0].bits_per_component, 4);
        // 16 colours of three bytes each.
        EXPECT_EQ(page.images[0].palette.size(), 48u);
    }
}

// jpeg_grey.jpg: APP0 at 2, DQT at 20, SOF0 at 89, two DHT, SOS at 318.
TEST(CarriedPages, JpegsAreCarriedWholeOnlyWhenBaselineOrProgressiveOf8Bits) {
    // The frame header's marker is at 89 and 90, its sample precision at 93, height at 94 and 95,
    // and component count at 98. The progressive case changes the marker alone, not the scan data,
    // so the page is judged by its headers. The DQT length is at 22 and 23.
    const ChunkCase cases[] = {
        {"as written", [](Bytes&) {}, true},
        {"progressive", [](Bytes& b) { b[90] = 0xC2; }, true},
        {"fill bytes before a marker", [](Bytes& b) { b.insert(b.begin() + 89, 2, BYTE{0xFF}); }, true},
        {"lossless", [](Bytes& b) { b[90] = 0xC3; }, false},
        {"arithmetic", [](Bytes& b) { b[90] = 0xC9; }, false},
        {"12 bits", [](Bytes& b) { b[93] = 12; }, false},
        {"two components", [](Bytes& b) { b[98] = 2; }, false},
        {"no height", [](Bytes& b) { b[94] = b[95] = 0; }, false},
        {"a segment longer than the file", [](Bytes& b) { b[22] = b[23] = 0xFF; }, false},
        {"a segment length of 1",
         [](Bytes& b) {
             // A segment's length counts its own two bytes, so 2 is the least it can be. A length
             // of 1 would put the next marker at 23, inside the length field itself.
             b[22] = 0;
             b[23] = 1;
         },
         false},
        {"cut short", [](Bytes& b) { b.resize(b.size() - 10); }, false},
        {"not JPEG", [](Bytes& b) { b[1] = 0xD9; }, false},
    };
    for (const ChunkCase& c : cases) {
        Bytes bytes;
        pdf::PageImages page;
        EXPECT_EQ(carried_after("jpeg_grey.jpg", c, pdf::read_jpeg_page, bytes, page), c.carried) << c.what;
        if (!c.carried) continue;
        ASSERT_EQ(page.images.size(), 1u);
        EXPECT_EQ(page.images[0].colour, pdf::ColourSpace::grey);
        EXPECT_EQ(page.images[0].width, 24u);
        EXPECT_EQ(page.images[0].height, 16u);
        // The whole file is the image's data, headers included. It is measured against the changed
        // bytes because the fill-byte case makes the file two bytes longer.
        EXPECT_EQ(page.images[0].data_length(), bytes.size());
    }
}

}  // namespace
