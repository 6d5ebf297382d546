// BMP: a BITMAPFILEHEADER, a 40-byte BITMAPINFOHEADER and 24-bit bottom-up rows padded to 4 bytes; an
// indexed bitmap of 1 or 8 bits keeps its depth, its colour table following the header.
#include <sys/uio.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "../common/encoder_output.h"
#include "bmp_codec.h"

namespace vcplatform {
namespace {

constexpr std::size_t file_header_bytes = 14;
constexpr std::size_t info_header_bytes = 40;
// Rows are padded to a multiple of 4, so at most three of these bytes are used at a time.
const BYTE zero_fill[4] = {0, 0, 0, 0};

// Stores byte by byte, low byte first, so the file's little-endian order doesn't depend on the
// host, and p needs no alignment.
void put16(BYTE* p, unsigned v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}
void put32(BYTE* p, unsigned long v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// Writes every piece, retrying short writes and interruptions. The vector is consumed.
bool write_pieces(int fd, iovec* pieces, int count) {
    while (count > 0) {
        ssize_t written = ::writev(fd, pieces, count);
        if (written < 0) {
            // A signal arrived before anything was written, so the same pieces are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        // No progress counts as failure; otherwise the loop could spin for ever.
        if (written == 0) return false;
        std::size_t left = static_cast<std::size_t>(written);
        // Drops the pieces written whole, then trims the one cut short. With pieces of 6 and 2
        // bytes and 7 written, the first goes and the second restarts one byte in, with one byte
        // left.
        while (count > 0 && left >= pieces->iov_len) {
            left -= pieces->iov_len;
            ++pieces;
            --count;
        }
        if (count > 0) {
            pieces->iov_base = static_cast<BYTE*>(pieces->iov_base) + left;
            pieces->iov_len -= left;
        }
    }
    return true;
}

// Rows handed out in place (24-bit memory) are gathered for the kernel without a copy.
bool write_rows_gathered(EncoderRows& rows, UINT height, int fd, std::size_t fill) {
    // writev refuses more than IOV_MAX pieces, and the second bound keeps the array on the stack
    // small.
    constexpr int batch = IOV_MAX < 1024 ? IOV_MAX : 1024;
    iovec pieces[batch];
    int count = 0;
    for (UINT r = 0; r < height; ++r) {
        // Only the address is kept until the batch is written, so every row must stay where it is
        // meanwhile; a row buffer that is reused would send the wrong pixels. The const_cast is
        // there because iovec has no const form, and writev only reads.
        pieces[count++] = {const_cast<BYTE*>(rows.row(height - 1 - r)), rows.row_bytes()};
        if (fill) pieces[count++] = {const_cast<BYTE*>(zero_fill), fill};
        // A row adds up to two pieces, so the batch goes out once another row might not fit: at
        // 1024 pieces, that is after 512 padded rows.
        if (count + 2 > batch) {
            if (!write_pieces(fd, pieces, count)) return false;
            count = 0;
        }
    }
    return write_pieces(fd, pieces, count);
}

// For rows that may not stay in place: each is passed to the writer before the next is asked for,
// and the result is that of the final flush.
bool write_rows_buffered(EncoderRows& rows, UINT height, FdWriter& out, std::size_t fill) {
    for (UINT r = 0; r < height; ++r) {
        out.write(rows.row(height - 1 - r), rows.row_bytes());
        out.write(zero_fill, fill);
    }
    return out.flush();
}

// Expects 40 zeroed bytes: compression at offset 16 and the important-colour count at 36 are not
// written, and their zeros mean BI_RGB and no such count.
void put_info_header(BYTE* info, const Picture& bitmap, unsigned bits, unsigned long image_bytes, unsigned colours) {
    put32(info, info_header_bytes);
    put32(info + 4, bitmap.width);
    put32(info + 8, bitmap.height);  // positive: bottom-up rows
    put16(info + 12, 1);
    put16(info + 14, bits);
    put32(info + 20, image_bytes);
    put32(info + 24, pixels_per_metre(bitmap.dpi_x));
    put32(info + 28, pixels_per_metre(bitmap.dpi_y));
    put32(info + 32, colours);
}

// The rows of a 1-bit or 8-bit indexed bitmap as they are, after a colour table of its palette's entries.
Outcome encode_indexed_bmp(const Picture& bitmap, int fd) {
    // The caller lets only 1 or 8 through, which makes the table at most 256 entries.
    const unsigned bits = bitmap.bits_per_pixel();
    // Row size in the file, rounded up to 32 bits. Ten 1-bit pixels use 2 bytes and are stored in
    // 4; ten 8-bit pixels use 10 and are stored in 12.
    const std::size_t row_bytes = ((static_cast<std::size_t>(bitmap.width) * bits + 31) / 32) * 4;
    const std::size_t used = (static_cast<std::size_t>(bitmap.width) * bits + 7) / 8;
    const unsigned most = 1u << bits;
    // A palette longer than the depth can address is cut, which also keeps the table inside the
    // header array below.
    const unsigned colours = static_cast<unsigned>(bitmap.palette.size() < most ? bitmap.palette.size() : most);
    const unsigned long long image_bytes = static_cast<unsigned long long>(row_bytes) * bitmap.height;
    const unsigned long long offset = file_header_bytes + info_header_bytes + 4ull * colours;
    // The file size is a 32-bit field and the dimensions are signed, so larger bitmaps are refused
    // before anything is written.
    if (offset + image_bytes > 0xffffffffull || bitmap.width > static_cast<UINT>(INT_MAX) ||
        bitmap.height > static_cast<UINT>(INT_MAX))
        return Outcome::value_overflow;
    // Sized for the fullest table, but only offset bytes are written: 62 for two colours, 1078 for
    // 256. The zeros also serve as the reserved fields and the fourth byte of each colour entry.
    BYTE header[file_header_bytes + info_header_bytes + 4 * 256] = {};
    header[0] = 'B';
    header[1] = 'M';
    put32(header + 2, static_cast<unsigned long>(offset + image_bytes));
    put32(header + 10, static_cast<unsigned long>(offset));
    put_info_header(header + file_header_bytes, bitmap, bits, static_cast<unsigned long>(image_bytes), colours);
    BYTE* table = header + file_header_bytes + info_header_bytes;
    for (unsigned i = 0; i < colours; ++i) {
        // Alpha is dropped: 0xff112233 is stored as 33 22 11 00.
        const ARGB entry = bitmap.palette[i];
        table[4 * i] = static_cast<BYTE>(entry);
        table[4 * i + 1] = static_cast<BYTE>(entry >> 8);
        table[4 * i + 2] = static_cast<BYTE>(entry >> 16);
    }
    FdWriter out(fd);
    if (!out.ready()) return Outcome::out_of_memory;
    out.write(header, static_cast<std::size_t>(offset));
    for (UINT r = 0; r < bitmap.height; ++r) {
        out.write(bitmap.row(bitmap.height - 1 - r), used);
        out.write(zero_fill, row_bytes - used);
    }
    return out.flush() ? Outcome::ok : Outcome::win32_error;
}

}  // namespace

Outcome encode_bmp(const Picture& bitmap, int fd, const EncodeSettings&) {
    const unsigned own = bitmap.bits_per_pixel();
    // Other indexed depths, such as 4 bits, go on below and are written as 24-bit rows.
    if (is_indexed_format(bitmap.format) && (own == 1 || own == 8)) return encode_indexed_bmp(bitmap, fd);
    const std::size_t pixel_bytes = static_cast<std::size_t>(bitmap.width) * 3;
    // Rounds up to a multiple of 4: five pixels take 15 bytes, stored as 16 with a fill of 1.
    const std::size_t row_bytes = (pixel_bytes + 3) & ~std::size_t(3);
    const unsigned long long image_bytes = static_cast<unsigned long long>(row_bytes) * bitmap.height;
    const unsigned long long file_bytes = file_header_bytes + info_header_bytes + image_bytes;
    if (file_bytes > 0xffffffffull || bitmap.width > static_cast<UINT>(INT_MAX) ||
        bitmap.height > static_cast<UINT>(INT_MAX))
        return Outcome::value_overflow;

    BYTE header[file_header_bytes + info_header_bytes] = {};
    header[0] = 'B';
    header[1] = 'M';
    put32(header + 2, static_cast<unsigned long>(file_bytes));
    put32(header + 10, file_header_bytes + info_header_bytes);
    put_info_header(header + file_header_bytes, bitmap, 24, static_cast<unsigned long>(image_bytes), 0);
    // Goes straight to the descriptor and must come before either row writer, as both simply write
    // on from there.
    if (!write_fully(fd, header, sizeof header)) return Outcome::win32_error;

    const std::size_t fill = row_bytes - pixel_bytes;
    EncoderRows rows(bitmap, RowLayout::bgr);
    if (!rows.ready()) return Outcome::out_of_memory;
    bool written;
    // Gathering needs rows that stay in memory for a whole batch; otherwise they go through the
    // buffered writer.
    if (rows.in_place()) {
        written = write_rows_gathered(rows, bitmap.height, fd, fill);
    } else {
        FdWriter out(fd);
        if (!out.ready()) return Outcome::out_of_memory;
        written = write_rows_buffered(rows, bitmap.height, out, fill);
    }
    return written ? Outcome::ok : Outcome::win32_error;
}

}  // namespace vcplatform
