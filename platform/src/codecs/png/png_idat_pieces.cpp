#include "png_idat_pieces.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "../../worker_pool.h"
#include "../common/zlib_pieces.h"
#include "png_filter.h"
#include "png_piece_index.h"

namespace vcplatform {
namespace {

using codecs::most_pieces;
using codecs::piece_index_type;
using codecs::PieceEntry;
using codecs::write_piece_index;

// The filtered bytes a piece aims at: large enough that starting each piece's dictionary afresh costs little
// in size, small enough that a picture splits into many more pieces than there are threads, for the writer
// and for a reader.
constexpr std::size_t piece_target = band_size(std::size_t(512) << 10);
// Each piece's first row has only two of the five filters: a piece of fewer rows pays for that in size.
constexpr UINT fewest_rows_per_piece = 8;
// Longer rows stay with libpng, which splits their IDAT data as a chunk's 31-bit length needs.
constexpr std::size_t longest_row = std::size_t(16) << 20;

const BYTE idat_type[4] = {'I', 'D', 'A', 'T'};
constexpr std::size_t zlib_header_bytes = 2;

void put_u32(BYTE* to, uLong v) {
    for (int i = 0; i < 4; ++i) to[i] = static_cast<BYTE>(v >> (24 - 8 * i));
}

struct Piece {
    DeflatedPiece deflated;
    uLong crc = 0;  // of the IDAT chunk's type and data, all but the last piece's Adler-32
    bool ok = false;
    bool done = false;  // guarded by the writer's mutex
};

// Filters the rows of piece k, its first without the row above, and deflates them.
bool make_piece(const Picture& bitmap, bool alpha, const IdatPieces& layout, std::size_t k, PieceLevels levels,
                int strategy, Piece& piece) {
    EncoderRows rows(bitmap, alpha ? RowLayout::rgba : RowLayout::rgb);
    if (!rows.ready()) return false;
    const UINT first = static_cast<UINT>(k * layout.rows_per_piece);
    const UINT end = bitmap.height - first < layout.rows_per_piece ? bitmap.height : first + layout.rows_per_piece;
    const std::size_t row_bytes = rows.row_bytes();
    const std::size_t bpp = alpha ? 4 : 3;
    std::unique_ptr<BYTE[]> filtered(new (std::nothrow) BYTE[std::size_t(end - first) * layout.stride]);
    std::unique_ptr<BYTE[]> above(new (std::nothrow) BYTE[row_bytes]);
    if (!filtered || !above) return false;
    BYTE* to = filtered.get();
    for (UINT y = first; y < end; ++y, to += layout.stride) {
        const BYTE* row = rows.row(y);
        if (y == first)
            filter_png_row_alone(row, row_bytes, bpp, to);
        else
            filter_png_row(row, above.get(), row_bytes, bpp, to);
        std::memcpy(above.get(), row, row_bytes);
    }
    if (!deflate_piece(filtered.get(), std::size_t(end - first) * layout.stride, k + 1 == layout.count, levels,
                       strategy, piece.deflated))
        return false;
    uLong crc = crc32(crc32(0, nullptr, 0), idat_type, 4);
    if (k == 0) {
        const auto header = zlib_header(levels.first);
        crc = crc32(crc, header.data(), 2);
    }
    piece.crc = crc32_z(crc, piece.deflated.bytes.get(), piece.deflated.size);
    return true;
}

// Writes the pieces in order as they are finished, from whichever thread finishes the one the file waits
// for, so that only pieces finished ahead of it wait in memory.
class InOrder {
public:
    InOrder(std::size_t count, int level, FdWriter& out)
        : pieces_(new (std::nothrow) Piece[count]),
          lengths_(new (std::nothrow) std::size_t[count]),
          count_(count),
          level_(level),
          out_(out) {}
    bool ready() const { return pieces_ && lengths_; }
    bool failing() const { return failing_.load(std::memory_order_relaxed); }
    Piece& piece(std::size_t k) { return pieces_[k]; }

    // Piece k holds what its task made.
    void finished(std::size_t k) {
        std::lock_guard<std::mutex> lock(mutex_);
        pieces_[k].done = true;
        for (; next_ < count_ && pieces_[next_].done; ++next_) {
            Piece& piece = pieces_[next_];
            if (status_ == Outcome::ok) {
                if (!piece.ok)
                    status_ = Outcome::out_of_memory;
                else if (!write(piece, next_))
                    status_ = Outcome::win32_error;
                if (status_ != Outcome::ok) failing_.store(true, std::memory_order_relaxed);
            }
            piece.deflated = DeflatedPiece{};
        }
    }
    // Once every piece has finished.
    Outcome status() const { return status_; }

    // Once every piece is written: where each lies in the stream.
    std::vector<PieceEntry> index(UINT rows_per_piece) const {
        std::vector<PieceEntry> pieces(count_);
        std::uint64_t offset = zlib_header_bytes;
        for (std::size_t k = 0; k < count_; ++k) {
            pieces[k].offset = offset;
            pieces[k].length = static_cast<std::uint32_t>(lengths_[k]);
            pieces[k].first_row = static_cast<std::uint32_t>(k * rows_per_piece);
            offset += lengths_[k];
        }
        return pieces;
    }

private:
    // One IDAT chunk: the zlib header before the first piece's data, the stream's Adler-32 after the last's.
    bool write(const Piece& piece, std::size_t k) {
        adler_ = adler32_combine(adler_, piece.deflated.adler, static_cast<z_off_t>(piece.deflated.input_size));
        lengths_[k] = piece.deflated.size;
        const bool first = k == 0, last = k + 1 == count_;
        const auto header = zlib_header(level_);
        BYTE start[8], check[4], crc[4];
        put_u32(start, static_cast<uLong>(piece.deflated.size + (first ? 2 : 0) + (last ? 4 : 0)));
        std::memcpy(start + 4, idat_type, 4);
        put_u32(check, adler_);
        put_u32(crc, last ? crc32(piece.crc, check, 4) : piece.crc);
        bool ok = out_.write(start, 8);
        if (first) ok = ok && out_.write(header.data(), 2);
        ok = ok && out_.write(piece.deflated.bytes.get(), piece.deflated.size);
        if (last) ok = ok && out_.write(check, 4);
        return ok && out_.write(crc, 4);
    }

    std::unique_ptr<Piece[]> pieces_;
    std::unique_ptr<std::size_t[]> lengths_;  // of each piece's deflate data, as written
    const std::size_t count_;
    const int level_;
    FdWriter& out_;
    std::mutex mutex_;
    std::size_t next_ = 0;
    uLong adler_ = adler32(0, nullptr, 0);
    Outcome status_ = Outcome::ok;
    std::atomic<bool> failing_{false};
};

bool write_index_chunk(const std::vector<std::uint8_t>& data, FdWriter& out) {
    BYTE start[8], crc[4];
    put_u32(start, static_cast<uLong>(data.size()));
    std::memcpy(start + 4, piece_index_type, 4);
    put_u32(crc, crc32_z(crc32(crc32(0, nullptr, 0), start + 4, 4), data.data(), data.size()));
    return out.write(start, 8) && out.write(data.data(), data.size()) && out.write(crc, 4);
}

}  // namespace

IdatPieces split_into_pieces(const Picture& bitmap, bool alpha) {
    IdatPieces p;
    p.stride = std::size_t(bitmap.width) * (alpha ? 4 : 3) + 1;
    if (bitmap.height == 0 || p.stride > longest_row) return p;
    const std::size_t rows = piece_target / p.stride;
    p.rows_per_piece = rows < fewest_rows_per_piece ? fewest_rows_per_piece
                       : rows > bitmap.height       ? bitmap.height
                                                    : static_cast<UINT>(rows);
    // The index has room for every piece.
    const std::size_t fewest_rows = (bitmap.height + most_pieces - 1) / most_pieces;
    if (p.rows_per_piece < fewest_rows) p.rows_per_piece = static_cast<UINT>(fewest_rows);
    p.count = (std::size_t(bitmap.height) + p.rows_per_piece - 1) / p.rows_per_piece;
    return p;
}

Outcome write_idat_pieces(const Picture& bitmap, bool alpha, const IdatPieces& layout, PieceLevels levels, int strategy,
                          FdWriter& out) {
    InOrder writer(layout.count, levels.first, out);
    if (!writer.ready()) return Outcome::out_of_memory;
    run_tasks(layout.count, [&](std::size_t k) {
        Piece& piece = writer.piece(k);
        // After a failure the rest only need to be marked finished.
        if (!writer.failing()) piece.ok = make_piece(bitmap, alpha, layout, k, levels, strategy, piece);
        writer.finished(k);
    });
    if (writer.status() != Outcome::ok) return writer.status();
    return write_index_chunk(write_piece_index(writer.index(layout.rows_per_piece)), out) ? Outcome::ok
                                                                                          : Outcome::win32_error;
}

}  // namespace vcplatform
