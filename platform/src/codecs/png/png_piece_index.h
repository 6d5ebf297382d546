// The index of a PNG's image data written in pieces that stand alone: each piece a run of whole rows whose
// deflate data starts with an empty dictionary and ends on a byte boundary, the first row filtered without
// the row above. The index lies in a private chunk of its own after the last IDAT, where the writer knows
// every piece's length; its name's case bits make it ancillary, private and unsafe to copy, so an editor
// that rewrites the image data drops it. An entry gives a piece's offset in the zlib stream (the IDAT data
// laid end to end), its compressed length and its first row, 16 bytes big-endian. A reader trusts it only
// once it agrees with the stream: see read_piece_index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vcplatform::codecs {

// Ancillary (lowercase first letter), private (lowercase second), unsafe to copy (uppercase fourth).
inline constexpr char piece_index_type[5] = "vcIX";
inline constexpr std::size_t piece_entry_bytes = 16;
// More pieces than this are never written; a longer chunk is not read.
inline constexpr std::size_t most_pieces = std::size_t(1) << 20;

struct PieceEntry {
    std::uint64_t offset = 0;  // in the zlib stream, its two header bytes counted
    std::uint32_t length = 0;  // the last piece's includes its final block, not the Adler-32 after it
    std::uint32_t first_row = 0;
};

// The chunk's data for these entries.
std::vector<std::uint8_t> write_piece_index(const std::vector<PieceEntry>& pieces);

// The entries of a chunk's data, when they agree with a zlib stream of stream_size bytes holding `height`
// rows: at least one piece, the first starting right after the stream's header at row 0, each one ending
// where the next begins, the last ending where the Adler-32 begins, every piece non-empty, first rows
// strictly increasing and below the height. Anything else answers false and leaves `pieces` empty.
bool read_piece_index(const std::uint8_t* data, std::size_t size, std::uint64_t stream_size, std::uint32_t height,
                      std::vector<PieceEntry>& pieces);

}  // namespace vcplatform::codecs
