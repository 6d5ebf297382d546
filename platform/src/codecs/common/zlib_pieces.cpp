#include "zlib_pieces.h"

#include <new>

namespace vcplatform {
namespace {

// Ends deflateEnd on every path out.
struct RawDeflate {
    z_stream stream{};
    bool open = false;
    RawDeflate(int level, int strategy) { open = deflateInit2(&stream, level, Z_DEFLATED, -15, 8, strategy) == Z_OK; }
    ~RawDeflate() {
        if (open) deflateEnd(&stream);
    }
    RawDeflate(const RawDeflate&) = delete;
    RawDeflate& operator=(const RawDeflate&) = delete;
};

// zlib counts avail_in and avail_out in 32 bits; a piece larger than this goes in several steps.
constexpr std::size_t largest_step = std::size_t(1) << 30;

// One raw deflate stream into a buffer that holds the worst case of the whole piece.
class PieceStream {
public:
    PieceStream(int level, int strategy, std::size_t input_size) : z_(level, strategy) {
        if (!z_.open) return;
        // The bound covers the stream's end; a full flush's empty stored block takes at most five bytes more,
        // and ending a block early a few bits.
        capacity_ = deflateBound(&z_.stream, static_cast<uLong>(input_size)) + 32;
        bytes_.reset(new (std::nothrow) BYTE[capacity_]);
        room_ = capacity_;
        z_.stream.next_out = bytes_.get();
    }
    bool ready() const { return bytes_ != nullptr; }
    std::size_t written() const { return capacity_ - room_; }

    // Deflates size bytes of input and then flushes as flush asks (Z_BLOCK, Z_FULL_FLUSH or Z_FINISH).
    bool feed(const BYTE* input, std::size_t size, int flush) {
        z_stream& z = z_.stream;
        std::size_t unfed = size;
        z.next_in = const_cast<BYTE*>(input);
        z.avail_in = 0;
        for (;;) {
            if (z.avail_in == 0 && unfed > 0) {
                const std::size_t step = unfed < largest_step ? unfed : largest_step;
                z.avail_in = static_cast<uInt>(step);
                unfed -= step;
            }
            const std::size_t out_step = room_ < largest_step ? room_ : largest_step;
            z.avail_out = static_cast<uInt>(out_step);
            const int now = unfed == 0 ? flush : Z_NO_FLUSH;
            const int status = deflate(&z, now);
            room_ -= out_step - z.avail_out;
            if (status == Z_STREAM_END) return true;
            if (status != Z_OK && status != Z_BUF_ERROR) return false;
            // A flush short of the stream's end is complete once it leaves output room unused.
            if (now == flush && flush != Z_FINISH && z.avail_in == 0 && z.avail_out > 0) return true;
            if (room_ == 0) return false;
        }
    }

    void hand_over(const BYTE* input, std::size_t input_size, DeflatedPiece& piece) {
        piece.bytes = std::move(bytes_);
        piece.size = written();
        piece.input_size = input_size;
        piece.adler = adler32_z(adler32(0, nullptr, 0), input, input_size);
    }

private:
    RawDeflate z_;
    std::unique_ptr<BYTE[]> bytes_;
    std::size_t capacity_ = 0;
    std::size_t room_ = 0;
};

}  // namespace

bool deflate_piece(const BYTE* input, std::size_t input_size, bool last, PieceLevels levels, int strategy,
                   DeflatedPiece& piece) {
    piece = DeflatedPiece{};
    const int end = last ? Z_FINISH : Z_FULL_FLUSH;
    PieceStream first(levels.first, strategy, input_size);
    if (!first.ready()) return false;
    if (levels.second == levels.first || input_size <= levels.sample) {
        if (!first.feed(input, input_size, end)) return false;
        first.hand_over(input, input_size, piece);
        return true;
    }
    // Both levels take the sample, each ending its block there, and the one that wrote less goes on alone.
    auto second = std::unique_ptr<PieceStream>(new (std::nothrow) PieceStream(levels.second, strategy, input_size));
    if (!second || !second->ready()) return false;
    if (!first.feed(input, levels.sample, Z_BLOCK) || !second->feed(input, levels.sample, Z_BLOCK)) return false;
    PieceStream* kept = &first;
    if (second->written() < first.written())
        kept = second.get();
    else
        second.reset();
    if (!kept->feed(input + levels.sample, input_size - levels.sample, end)) return false;
    kept->hand_over(input, input_size, piece);
    return true;
}

int smaller_level(const BYTE* sample, std::size_t size, PieceLevels levels, int strategy) {
    if (levels.second == levels.first) return levels.first;
    PieceStream first(levels.first, strategy, size), second(levels.second, strategy, size);
    if (!first.ready() || !second.ready() || !first.feed(sample, size, Z_FINISH) ||
        !second.feed(sample, size, Z_FINISH))
        return levels.first;
    return second.written() < first.written() ? levels.second : levels.first;
}

std::array<BYTE, 2> zlib_header(int level) {
    // Compression method 8 with a 32 KiB window, then zlib's level class and the check bits.
    const unsigned cmf = 0x78;
    const unsigned level_class = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned flg = level_class << 6;
    flg += 31 - (cmf * 256 + flg) % 31;
    return {static_cast<BYTE>(cmf), static_cast<BYTE>(flg)};
}

}  // namespace vcplatform
