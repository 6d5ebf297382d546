// The piece index's consistency checks on their own: an index is taken only when it tiles the stream
// exactly, from the header to the Adler-32, with rows in order inside the page; sums near the top of
// 64 bits do not wrap into agreement.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "codecs/png/png_piece_index.h"

namespace {

using vcplatform::codecs::PieceEntry;
using vcplatform::codecs::read_piece_index;
using vcplatform::codecs::write_piece_index;

// The zlib header's 2 bytes, three pieces, and the 4 bytes of the Adler-32: 186 in all.
constexpr std::uint64_t stream_size = 2 + 100 + 50 + 30 + 4;
constexpr std::uint32_t height = 40;

// Offset, length and first row. Each piece starts where the one before ends: 2 + 100 = 102, 102 +
// 50 = 152, and 152 + 30 = 182, which is 186 less the check sum.
std::vector<PieceEntry> true_pieces() { return {{2, 100, 0}, {102, 50, 10}, {152, 30, 25}}; }

TEST(PieceIndex, ATrueIndexReadsBackAsWritten) {
    const auto data = write_piece_index(true_pieces());
    // The data is the entries alone, each of a fixed size, with nothing before or after them.
    ASSERT_EQ(data.size(), 3 * vcplatform::codecs::piece_entry_bytes);
    std::vector<PieceEntry> read;
    ASSERT_TRUE(read_piece_index(data.data(), data.size(), stream_size, height, read));
    ASSERT_EQ(read.size(), 3u);
    for (std::size_t k = 0; k < read.size(); ++k) {
        EXPECT_EQ(read[k].offset, true_pieces()[k].offset);
        EXPECT_EQ(read[k].length, true_pieces()[k].length);
        EXPECT_EQ(read[k].first_row, true_pieces()[k].first_row);
    }
}

TEST(PieceIndex, AnIndexThatDisagreesWithTheStreamIsRefused) {
    struct Case {
        const char* what;
        std::vector<PieceEntry> pieces;
        std::uint64_t stream_size;
        std::uint32_t height;
    };
    const std::uint64_t top = ~std::uint64_t(0);
    // Most cases alter the true index in one respect and keep the rest agreeing. The empty piece,
    // for one, is followed by 80 bytes from 102, which still end at 182, so only its zero length
    // is wrong. The wrapping offset ends at top - 10 + 50, which comes round to 39 in 64 bits.
    const std::vector<Case> cases = {
        {"no pieces", {}, stream_size, height},
        {"a first piece over the header", {{0, 102, 0}, {102, 50, 10}, {152, 30, 25}}, stream_size, height},
        {"a gap between pieces", {{2, 99, 0}, {102, 50, 10}, {152, 30, 25}}, stream_size, height},
        {"pieces that overlap", {{2, 101, 0}, {102, 50, 10}, {152, 30, 25}}, stream_size, height},
        {"a last piece short of the check sum", {{2, 100, 0}, {102, 50, 10}, {152, 29, 25}}, stream_size, height},
        {"a last piece over the check sum", {{2, 100, 0}, {102, 50, 10}, {152, 31, 25}}, stream_size, height},
        {"an empty piece", {{2, 100, 0}, {102, 0, 10}, {102, 80, 25}}, stream_size, height},
        {"a first row other than 0", {{2, 100, 1}, {102, 50, 10}, {152, 30, 25}}, stream_size, height},
        {"a repeated first row", {{2, 100, 0}, {102, 50, 10}, {152, 30, 10}}, stream_size, height},
        {"a first row past the page", {{2, 100, 0}, {102, 50, 10}, {152, 30, 40}}, stream_size, height},
        {"more pieces than rows", {{2, 100, 0}, {102, 50, 1}, {152, 30, 2}}, stream_size, 2},
        {"a stream too short for a header and a check sum", {{2, 0, 0}}, 5, height},
        {"an offset that wraps past the top", {{2, 100, 0}, {top - 10, 50, 10}, {152, 30, 25}}, stream_size, height},
        {"a stream near the top of 64 bits", {{2, 0xffffffffu, 0}, {0x100000001u, 0xffffffffu, 10}}, top, height},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto data = write_piece_index(c.pieces);
        // Starts with a stale entry, so the check for emptiness below shows that a refusal clears
        // the list instead of leaving it as it was.
        std::vector<PieceEntry> read{{1, 1, 1}};
        EXPECT_FALSE(read_piece_index(data.data(), data.size(), c.stream_size, c.height, read));
        EXPECT_TRUE(read.empty());
    }
}

TEST(PieceIndex, TornOrOversizedDataIsRefused) {
    auto data = write_piece_index(true_pieces());
    std::vector<PieceEntry> read;
    // One byte less, and the size is no longer a whole number of entries.
    data.pop_back();
    EXPECT_FALSE(read_piece_index(data.data(), data.size(), stream_size, height, read));
    // One entry over the limit. The height passed with it is the largest that 32 bits hold, to
    // keep the page's row count from being the bound that is met first.
    std::vector<std::uint8_t> huge((vcplatform::codecs::most_pieces + 1) * vcplatform::codecs::piece_entry_bytes);
    EXPECT_FALSE(read_piece_index(huge.data(), huge.size(), stream_size, 0xffffffffu, read));
}

}  // namespace
