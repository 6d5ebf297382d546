// PNG through libpng: 8 bits a channel, RGB (RGBA for bitmaps with alpha), libpng's adaptive filtering,
// zlib level 3, and a pHYs chunk in pixels per metre. A large picture is filtered and deflated in pieces of
// rows on the worker pool, the pieces making one zlib stream in IDAT chunks of their own; libpng still
// writes the chunks around them. A small one goes through libpng row by row on the caller's thread.
#include <csetjmp>
#include <cstring>
#include <new>

#include <png.h>

#include "../worker_pool.h"
#include "encoder_output.h"
#include "encoders.h"
#include "png_filter.h"
#include "zlib_pieces.h"

namespace vcplatform {
namespace {

// On photographs zlib's level 6 takes three times as long as level 3 for a file no smaller.
constexpr int compression_level = 3;
// What libpng gives zlib for filtered rows.
constexpr int compression_strategy = Z_FILTERED;
// The filtered bytes a piece aims at: large enough that the pieces' restarts cost little in size, small
// enough that a picture splits into many more pieces than there are threads.
constexpr std::size_t piece_target = std::size_t(512) << 10;
// Rows longer than this stay with libpng, which splits their IDAT data as it must.
constexpr std::size_t longest_piece_row = std::size_t(16) << 20;

[[noreturn]] void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_warning(png_structp, png_const_charp) {}

void write_data(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<FdWriter*>(png_get_io_ptr(png));
    if (!out->write(data, size)) png_error(png, "write failed");
}
void flush_data(png_structp) {}

class PngWrite {
public:
    PngWrite() : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning)) {
        if (png_) info_ = png_create_info_struct(png_);
    }
    ~PngWrite() {
        if (png_) png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
    }
    PngWrite(const PngWrite&) = delete;
    PngWrite& operator=(const PngWrite&) = delete;

    bool ready() const { return png_ && info_; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_;
    png_infop info_ = nullptr;
};

// Each of these holds only trivially destructible state between setjmp and any longjmp out of libpng.

bool write_head(const PngWrite& w, const BitmapObject& bitmap, bool alpha, FdWriter& out) {
    png_structp png = w.png();
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, write_data, flush_data);
    png_set_IHDR(png, w.info(), bitmap.width, bitmap.height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, compression_level);
    png_set_pHYs(png, w.info(), static_cast<png_uint_32>(pixels_per_metre(bitmap.dpi_x)),
                 static_cast<png_uint_32>(pixels_per_metre(bitmap.dpi_y)), PNG_RESOLUTION_METER);
    png_write_info(png, w.info());
    if (!alpha) png_set_bgr(png);
    return true;
}

bool write_rows_and_end(const PngWrite& w, EncoderRows& rows, UINT height) {
    png_structp png = w.png();
    if (setjmp(png_jmpbuf(png))) return false;
    for (UINT y = 0; y < height; ++y) png_write_row(png, rows.row(y));
    png_write_end(png, w.info());
    return true;
}

bool write_end_chunk(const PngWrite& w) {
    png_structp png = w.png();
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    return true;
}

// How a picture's filtered rows fall into pieces; it follows from the picture's size alone.
struct Pieces {
    std::size_t stride = 0;  // a filtered row: its filter byte and its pixels
    UINT rows_per_piece = 0;
    std::size_t count = 0;
    UINT dictionary_rows = 0;  // rows before a piece that cover the deflate window
};

Pieces split_into_pieces(const BitmapObject& bitmap, bool alpha) {
    Pieces p;
    p.stride = std::size_t(bitmap.width) * (alpha ? 4 : 3) + 1;
    if (bitmap.height == 0 || p.stride > longest_piece_row) return p;
    const std::size_t rows = piece_target / p.stride;
    p.rows_per_piece = rows == 0 ? 1u : rows > bitmap.height ? bitmap.height : static_cast<UINT>(rows);
    p.count = (std::size_t(bitmap.height) + p.rows_per_piece - 1) / p.rows_per_piece;
    p.dictionary_rows = static_cast<UINT>((deflate_window + p.stride - 1) / p.stride);
    return p;
}

struct Piece {
    DeflatedPiece deflated;
    uLong crc = 0;  // of the IDAT chunk's type and data so far
    bool ok = false;
};

const BYTE idat_type[4] = {'I', 'D', 'A', 'T'};

// Filters the rows of piece k, and those before it that prime its dictionary, then deflates them.
bool make_piece(const BitmapObject& bitmap, bool alpha, const Pieces& layout, std::size_t k, Piece& piece) {
    EncoderRows rows(bitmap, alpha ? RowLayout::rgba : RowLayout::rgb);
    if (!rows.ready()) return false;
    const UINT first = static_cast<UINT>(k * layout.rows_per_piece);
    const UINT end = bitmap.height - first < layout.rows_per_piece ? bitmap.height : first + layout.rows_per_piece;
    const UINT primed = first < layout.dictionary_rows ? first : layout.dictionary_rows;
    const std::size_t row_bytes = rows.row_bytes();
    std::unique_ptr<BYTE[]> filtered(new (std::nothrow) BYTE[std::size_t(end - first + primed) * layout.stride]);
    std::unique_ptr<BYTE[]> above(new (std::nothrow) BYTE[row_bytes]());
    if (!filtered || !above) return false;
    if (first - primed > 0) std::memcpy(above.get(), rows.row(first - primed - 1), row_bytes);
    BYTE* to = filtered.get();
    for (UINT y = first - primed; y < end; ++y, to += layout.stride) {
        const BYTE* row = rows.row(y);
        filter_png_row(row, above.get(), row_bytes, alpha ? 4 : 3, to);
        std::memcpy(above.get(), row, row_bytes);
    }
    const std::size_t dictionary = std::size_t(primed) * layout.stride;
    if (!deflate_piece(filtered.get(), dictionary, filtered.get() + dictionary,
                       std::size_t(end - first) * layout.stride, k + 1 == layout.count, compression_level,
                       compression_strategy, piece.deflated))
        return false;
    uLong crc = crc32(crc32(0, nullptr, 0), idat_type, 4);
    if (k == 0) {
        const auto header = zlib_header(compression_level);
        crc = crc32(crc, header.data(), 2);
    }
    piece.crc = crc32_z(crc, piece.deflated.bytes.get(), piece.deflated.size);
    return true;
}

void put_u32(BYTE* to, uLong v) {
    for (int i = 0; i < 4; ++i) to[i] = static_cast<BYTE>(v >> (24 - 8 * i));
}

// Writes piece k as one IDAT chunk: the zlib header before the first piece's data, the stream's Adler-32
// after the last's.
bool write_idat(const Piece& piece, std::size_t k, bool last, uLong adler, FdWriter& out) {
    const auto header = zlib_header(compression_level);
    BYTE start[8], check[4], crc[4];
    put_u32(start, static_cast<uLong>(piece.deflated.size + (k == 0 ? 2 : 0) + (last ? 4 : 0)));
    std::memcpy(start + 4, idat_type, 4);
    put_u32(check, adler);
    put_u32(crc, last ? crc32(piece.crc, check, 4) : piece.crc);
    bool ok = out.write(start, 8);
    if (k == 0) ok = ok && out.write(header.data(), 2);
    ok = ok && out.write(piece.deflated.bytes.get(), piece.deflated.size);
    if (last) ok = ok && out.write(check, 4);
    return ok && out.write(crc, 4);
}

// Makes the pieces on the pool a few per thread at a time, so that only those wait in memory, and writes
// them in order.
Gdiplus::Status write_pieces(const BitmapObject& bitmap, bool alpha, const Pieces& layout, FdWriter& out) {
    std::size_t batch = 4 * pool_threads();
    if (batch > layout.count) batch = layout.count;
    std::unique_ptr<Piece[]> pieces(new (std::nothrow) Piece[batch]);
    if (!pieces) return Gdiplus::OutOfMemory;
    uLong adler = adler32(0, nullptr, 0);
    for (std::size_t first = 0; first < layout.count; first += batch) {
        const std::size_t n = layout.count - first < batch ? layout.count - first : batch;
        run_tasks(n, [&](std::size_t i) { pieces[i].ok = make_piece(bitmap, alpha, layout, first + i, pieces[i]); });
        for (std::size_t i = 0; i < n; ++i) {
            Piece& piece = pieces[i];
            if (!piece.ok) return Gdiplus::OutOfMemory;
            adler = adler32_combine(adler, piece.deflated.adler, static_cast<z_off_t>(piece.deflated.input_size));
            const std::size_t k = first + i;
            if (!write_idat(piece, k, k + 1 == layout.count, adler, out)) return Gdiplus::Win32Error;
            piece = Piece{};
        }
    }
    return Gdiplus::Ok;
}

}  // namespace

Gdiplus::Status encode_png(const BitmapObject& bitmap, int fd) {
    const bool alpha = has_alpha(bitmap);
    FdWriter out(fd);
    PngWrite png;
    if (!out.ready() || !png.ready()) return Gdiplus::OutOfMemory;
    const Pieces layout = split_into_pieces(bitmap, alpha);
    if (layout.count < 2) {
        EncoderRows rows(bitmap, alpha ? RowLayout::rgba : RowLayout::bgr);
        if (!rows.ready()) return Gdiplus::OutOfMemory;
        if (!write_head(png, bitmap, alpha, out) || !write_rows_and_end(png, rows, bitmap.height))
            return Gdiplus::Win32Error;
    } else {
        if (!write_head(png, bitmap, alpha, out)) return Gdiplus::Win32Error;
        const Gdiplus::Status status = write_pieces(bitmap, alpha, layout, out);
        if (status != Gdiplus::Ok) return status;
        if (!write_end_chunk(png)) return Gdiplus::Win32Error;
    }
    return out.flush() ? Gdiplus::Ok : Gdiplus::Win32Error;
}

}  // namespace vcplatform
