/*
 * Turns piece entries into fixed 16-byte records and back. The reader takes the fields in the
 * order and widths the writer laid them down, and walks the records once, carrying the offset
 * where the next piece must start.
 */
#include "png_piece_index.h"

namespace vcplatform::codecs {
namespace {

constexpr std::uint64_t zlib_header_bytes = 2, adler_bytes = 4;

// Appends the low `bytes` bytes of value, highest first: 0x0102 in four bytes gives 00 00 01 02.
void put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t get(const std::uint8_t* at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | at[i];
    return value;
}

}  // namespace

std::vector<std::uint8_t> write_piece_index(const std::vector<PieceEntry>& pieces) {
    std::vector<std::uint8_t> out;
    out.reserve(pieces.size() * piece_entry_bytes);
    for (const PieceEntry& piece : pieces) {
        put(out, piece.offset, 8);
        put(out, piece.length, 4);
        put(out, piece.first_row, 4);
    }
    return out;
}

bool read_piece_index(const std::uint8_t* data, std::size_t size, std::uint64_t stream_size, std::uint32_t height,
                      std::vector<PieceEntry>& pieces) {
    pieces.clear();
    const std::size_t count = size / piece_entry_bytes;
    // First rows strictly increase from 0, so there can't be more pieces than rows. The
    // stream_size test keeps the subtraction below from wrapping.
    if (size % piece_entry_bytes != 0 || count == 0 || count > most_pieces || count > height ||
        stream_size < zlib_header_bytes + adler_bytes)
        return false;
    const std::uint64_t stream_end = stream_size - adler_bytes;
    std::uint64_t expected_offset = zlib_header_bytes;
    // Filled apart from `pieces`, so a refusal part way leaves the caller's vector empty.
    std::vector<PieceEntry> read(count);
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint8_t* at = data + k * piece_entry_bytes;
        PieceEntry& piece = read[k];
        piece.offset = get(at, 8);
        piece.length = static_cast<std::uint32_t>(get(at + 8, 4));
        piece.first_row = static_cast<std::uint32_t>(get(at + 12, 4));
        // Each bound is checked before the sum that relies on it, so no sum wraps.
        if (piece.offset != expected_offset || piece.length == 0 || piece.length > stream_end - piece.offset)
            return false;
        if (piece.first_row >= height || (k == 0 ? piece.first_row != 0 : piece.first_row <= read[k - 1].first_row))
            return false;
        expected_offset = piece.offset + piece.length;
    }
    // For a 100-byte stream, lengths 40 and 54 run 2 to 42 to 96 and pass; 40 and 53 stop short
    // and fail.
    if (expected_offset != stream_end) return false;
    pieces.swap(read);
    return true;
}

}  // namespace vcplatform::codecs
