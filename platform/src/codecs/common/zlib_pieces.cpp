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

}  // namespace

bool deflate_piece(const BYTE* input, std::size_t input_size, bool last, int level, int strategy,
                   DeflatedPiece& piece) {
    piece = DeflatedPiece{};
    RawDeflate z(level, strategy);
    if (!z.open) return false;
    // The bound covers the stream's end; a full flush's empty stored block takes at most five bytes more.
    const std::size_t capacity = deflateBound(&z.stream, static_cast<uLong>(input_size)) + 16;
    piece.bytes.reset(new (std::nothrow) BYTE[capacity]);
    if (!piece.bytes) return false;
    z.stream.next_out = piece.bytes.get();
    std::size_t unfed = input_size, room = capacity;
    const int end = last ? Z_FINISH : Z_FULL_FLUSH;
    z.stream.next_in = const_cast<BYTE*>(input);
    for (;;) {
        if (z.stream.avail_in == 0 && unfed > 0) {
            const std::size_t step = unfed < largest_step ? unfed : largest_step;
            z.stream.avail_in = static_cast<uInt>(step);
            unfed -= step;
        }
        const std::size_t out_step = room < largest_step ? room : largest_step;
        z.stream.avail_out = static_cast<uInt>(out_step);
        const int flush = unfed == 0 ? end : Z_NO_FLUSH;
        const int status = deflate(&z.stream, flush);
        room -= out_step - z.stream.avail_out;
        if (status == Z_STREAM_END) break;
        if (status != Z_OK && status != Z_BUF_ERROR) return false;
        // A full flush is complete once it leaves output room unused.
        if (flush == Z_FULL_FLUSH && z.stream.avail_in == 0 && z.stream.avail_out > 0) break;
        if (room == 0) return false;
    }
    piece.size = capacity - room;
    piece.input_size = input_size;
    piece.adler = adler32_z(adler32(0, nullptr, 0), input, input_size);
    return true;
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
