#include "png_piece_rows.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "../../worker_pool.h"
#include "png_unfilter_row.h"

namespace vcplatform::codecs {
namespace {

using png_unfilter::pixel_bytes;

// An empty final block with fixed codes: the final bit, the block type 01, the end-of-block code (seven
// zero bits), padded out. libdeflate inflates only deflate data that ends in a final block; a piece other than
// the last ends with a full flush instead, so it is inflated from a copy that has this block after it. The
// copy is a small part of the work (the compressed piece, in cache, beside the inflate that reads it), and
// libdeflate inflates at about twice zlib's speed, which zlib's own ability to stop at a flush would not repay.
constexpr BYTE empty_final_block[2] = {0x03, 0x00};

// The most rows of data one piece may inflate to, in bytes: twice what the stand-in's encoder puts in one
// (512 KiB, or eight rows where rows are longer). Each piece in flight holds its data apart from the page, so an
// index of a few huge pieces would cost as much again as the page; such a file is read as one stream.
std::size_t most_piece_bytes(std::size_t line) {
    const std::size_t eight_rows = 8 * line, usual = std::size_t(512) << 10;
    return 2 * (eight_rows > usual ? eight_rows : usual);
}

struct DecompressorRelease {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

std::uint32_t big_endian(const BYTE* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// A zlib header for a 32 KiB window with no preset dictionary and its check bits right. (A smaller window
// lets zlib refuse distances that libdeflate would take.)
bool sound_header(const BYTE* stream) {
    return stream[0] == 0x78 && (stream[0] * 256u + stream[1]) % 31 == 0 && (stream[1] & 0x20) == 0;
}

struct PieceResult {
    std::uint32_t adler = 0;
    std::size_t inflated = 0;
};

class PieceReader {
public:
    PieceReader(const BYTE* stream, const std::vector<PieceEntry>& pieces, Picture& bitmap)
        : stream_(stream),
          pieces_(pieces),
          height_(bitmap.height),
          width_(bitmap.width),
          line_(bitmap.width * pixel_bytes + 1),
          block_(bitmap.section_block().get()),
          results_(new (std::nothrow) PieceResult[pieces.size()]) {}
    bool ready() const { return results_ != nullptr; }
    const PieceResult& result(std::size_t k) const { return results_[k]; }

    // Inflates and unfilters piece k into its rows, the bottom-up section's rows height - 1 - y.
    bool read(std::size_t k) {
        const PieceEntry& piece = pieces_[k];
        const bool last = k + 1 == pieces_.size();
        const std::size_t rows = (last ? height_ : pieces_[k + 1].first_row) - piece.first_row;
        const std::size_t expected = rows * line_;
        const BYTE* in = stream_ + piece.offset;
        std::size_t in_size = piece.length;
        std::unique_ptr<BYTE[]> copy;
        if (!last) {
            copy.reset(new (std::nothrow) BYTE[in_size + sizeof empty_final_block]);
            if (!copy) return false;
            std::memcpy(copy.get(), in, in_size);
            std::memcpy(copy.get() + in_size, empty_final_block, sizeof empty_final_block);
            in = copy.get();
            in_size += sizeof empty_final_block;
        }
        std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[expected]);
        std::unique_ptr<BYTE[]> spare(new (std::nothrow) BYTE[2 * (line_ - 1)]);
        std::unique_ptr<libdeflate_decompressor, DecompressorRelease> inflater(libdeflate_alloc_decompressor());
        if (!data || !spare || !inflater) return false;
        std::size_t used = 0, made = 0;
        if (libdeflate_deflate_decompress_ex(inflater.get(), in, in_size, data.get(), expected, &used, &made) !=
                LIBDEFLATE_SUCCESS ||
            used != in_size || made != expected)
            return false;
        copy.reset();
        // The first row decodes as if nothing were above it, which is right only for these two filters.
        if (data[0] > 1) return false;
        results_[k].adler = static_cast<std::uint32_t>(libdeflate_adler32(1, data.get(), expected));
        results_[k].inflated = expected;

        BYTE* prev = spare.get();
        BYTE* cur = prev + (line_ - 1);
        std::memset(prev, 0, line_ - 1);
        const std::size_t row_bytes = width_ * 4;
        const png_unfilter::Forms& forms = png_unfilter::unfilter_forms.chosen();
        for (std::size_t r = 0; r < rows; ++r) {
            const BYTE* filtered = data.get() + r * line_;
            if (!unfilter_row(forms, filtered[0], filtered + 1, prev, cur, line_ - 1)) return false;
            const std::size_t y = piece.first_row + r;
            forms.widen(cur, block_ + (height_ - 1 - y) * row_bytes, width_);
            std::swap(prev, cur);
        }
        return true;
    }

private:
    const BYTE* stream_;
    const std::vector<PieceEntry>& pieces_;
    const std::size_t height_, width_, line_;
    BYTE* block_;
    std::unique_ptr<PieceResult[]> results_;
};

}  // namespace

bool read_rgb_pieces(const BYTE* stream, std::size_t size, const std::vector<PieceEntry>& pieces, Picture& bitmap) {
    if (!bitmap.has_section_pixels() || pieces.empty() || size < 6 || !sound_header(stream)) return false;
    // The rows go where the section's own layout puts them: a block too small for them is not this page's.
    const std::size_t row_bytes = std::size_t(bitmap.width) * 4;
    if (bitmap.height == 0 || bitmap.section_block().size() / bitmap.height < row_bytes) return false;
    const std::size_t line = std::size_t(bitmap.width) * pixel_bytes + 1;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const std::size_t end = k + 1 < pieces.size() ? pieces[k + 1].first_row : bitmap.height;
        if ((end - pieces[k].first_row) > most_piece_bytes(line) / line) return false;
    }
    PieceReader reader(stream, pieces, bitmap);
    if (!reader.ready() || !run_tasks(pieces.size(), [&](std::size_t k) { return reader.read(k); })) return false;
    uLong adler = adler32(0, nullptr, 0);
    for (std::size_t k = 0; k < pieces.size(); ++k)
        adler = adler32_combine(adler, reader.result(k).adler, static_cast<z_off_t>(reader.result(k).inflated));
    return adler == big_endian(stream + size - 4);
}

}  // namespace vcplatform::codecs
