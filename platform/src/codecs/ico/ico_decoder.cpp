// Icons (.ico): a directory of entries, each a PNG file or a BMP without its file header whose height counts
// the colour rows and the AND mask's rows together. Every entry is a page, the directory's first being page 0,
// whatever its size, as Windows' GDI+ (under Wine) shows them. A PNG entry is decoded by the PNG decoder over
// the entry's bytes alone. A BMP entry (1, 4, 8, 24 or 32 bits, uncompressed) becomes 32bppARGB: its colours,
// with the alpha of a 32-bit entry that has any, else opaque except where the AND mask is set, which is
// transparent. The resolution is the entry's pixels per metre, 96 dpi where it has none.
#include <algorithm>
#include <cstring>
#include <vector>

#include "../png/png_codec.h"
#include "ico_codec.h"

namespace vcplatform::codecs {
namespace {

inline std::uint32_t le16(const BYTE* p) { return static_cast<std::uint32_t>(p[0]) | (std::uint32_t(p[1]) << 8); }
inline std::uint32_t le32(const BYTE* p) { return le16(p) | (le16(p + 2) << 16); }

struct DibEntry {
    std::uint32_t header_size = 0, width = 0, height = 0, bits = 0, colours = 0;
    std::int32_t x_ppm = 0, y_ppm = 0;
    std::uint64_t colour_row_bytes = 0, mask_row_bytes = 0;
    std::uint64_t colours_at = 0, rows_at = 0, mask_at = 0;
};

Outcome read_dib_header(ImageFile& file, DibEntry& e) {
    BYTE h[40];
    if (!file.read_exact_at(0, h, sizeof h)) return file.short_data_status();
    e.header_size = le32(h);
    const auto width = static_cast<std::int32_t>(le32(h + 4)), doubled = static_cast<std::int32_t>(le32(h + 8));
    e.bits = le16(h + 14);
    const std::uint32_t compression = le32(h + 16);
    e.x_ppm = static_cast<std::int32_t>(le32(h + 24));
    e.y_ppm = static_cast<std::int32_t>(le32(h + 28));
    const std::uint32_t used = le32(h + 32);
    if (e.header_size < 40 || width <= 0 || doubled < 2) return Outcome::generic_error;
    const bool known_bits = e.bits == 1 || e.bits == 4 || e.bits == 8 || e.bits == 24 || e.bits == 32;
    if (!known_bits || compression != 0) return Outcome::unknown_image_format;
    e.width = static_cast<std::uint32_t>(width);
    e.height = static_cast<std::uint32_t>(doubled) / 2;
    e.colours = e.bits <= 8 ? (used > 0 && used < (1u << e.bits) ? used : 1u << e.bits) : 0;
    e.colour_row_bytes = (std::uint64_t(e.width) * e.bits + 31) / 32 * 4;
    e.mask_row_bytes = (std::uint64_t(e.width) + 31) / 32 * 4;
    e.colours_at = e.header_size;
    e.rows_at = e.colours_at + 4ull * e.colours;
    e.mask_at = e.rows_at + e.colour_row_bytes * e.height;
    // The colour rows must be there whole; a mask cut short counts as opaque where it is missing.
    if (e.mask_at > file.size()) return Outcome::generic_error;
    return Outcome::ok;
}

// Colour (x, y) of a row of an entry of 1 to 8 bits, as an index.
inline unsigned index_at(const BYTE* row, std::uint32_t x, std::uint32_t bits) {
    const std::uint32_t bit = x * bits;
    return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

Outcome read_dib_entry(ImageFile& file, Picture& picture) {
    DibEntry e;
    Outcome status = read_dib_header(file, e);
    if (status != Outcome::ok) return status;
    std::vector<ARGB> table(e.colours, 0xff000000u);
    for (std::uint32_t i = 0; i < e.colours; ++i) {
        BYTE c[4];
        if (!file.read_exact_at(e.colours_at + 4ull * i, c, 4)) return file.short_data_status();
        table[i] = 0xff000000u | (unsigned(c[2]) << 16) | (unsigned(c[1]) << 8) | c[0];
    }
    if (e.x_ppm > 0 && e.y_ppm > 0) {
        picture.dpi_x = static_cast<float>(e.x_ppm * 0.0254);
        picture.dpi_y = static_cast<float>(e.y_ppm * 0.0254);
    }
    status = picture.allocate(e.width, e.height, format_32bpp_argb);
    if (status != Outcome::ok) return status;
    std::vector<BYTE> row(static_cast<std::size_t>(std::max(e.colour_row_bytes, e.mask_row_bytes)));
    bool any_alpha = false;
    // Rows are stored bottom-up.
    for (std::uint32_t r = 0; r < e.height; ++r) {
        if (!file.read_exact_at(e.rows_at + e.colour_row_bytes * r, row.data(), std::size_t(e.colour_row_bytes)))
            return file.short_data_status();
        auto* out = reinterpret_cast<ARGB*>(picture.row(e.height - 1 - r));
        for (std::uint32_t x = 0; x < e.width; ++x) {
            if (e.bits <= 8) {
                const unsigned index = index_at(row.data(), x, e.bits);
                out[x] = index < e.colours ? table[index] : 0xff000000u;
            } else {
                const BYTE* p = row.data() + std::size_t(x) * (e.bits / 8);
                const unsigned alpha = e.bits == 32 ? p[3] : 255;
                any_alpha = any_alpha || (e.bits == 32 && alpha != 0);
                out[x] = (alpha << 24) | (unsigned(p[2]) << 16) | (unsigned(p[1]) << 8) | p[0];
            }
        }
    }
    // A 32-bit entry whose alpha is all 0 has none: the mask says what is transparent, as in other entries.
    const bool masked = !any_alpha;
    for (std::uint32_t r = 0; masked && r < e.height; ++r) {
        if (!file.read_exact_at(e.mask_at + e.mask_row_bytes * r, row.data(), std::size_t(e.mask_row_bytes))) break;
        auto* out = reinterpret_cast<ARGB*>(picture.row(e.height - 1 - r));
        for (std::uint32_t x = 0; x < e.width; ++x) {
            const bool hole = index_at(row.data(), x, 1) != 0;
            out[x] = hole ? 0 : out[x] | 0xff000000u;
        }
    }
    return Outcome::ok;
}

}  // namespace

Outcome decode_ico_frame(ImageFile& file, Picture& picture, UINT frame) {
    BYTE head[6];
    if (!file.read_exact_at(0, head, sizeof head)) return file.short_data_status();
    const std::uint32_t entries = le16(head + 4);
    if (le16(head) != 0 || le16(head + 2) != 1 || entries == 0) return Outcome::unknown_image_format;
    if (frame >= entries) return Outcome::invalid_parameter;
    BYTE entry[16];
    if (!file.read_exact_at(6 + 16ull * frame, entry, sizeof entry)) return file.short_data_status();
    const std::uint64_t bytes = le32(entry + 8), offset = le32(entry + 12);
    if (offset < 6 + 16ull * entries || offset >= file.size() || bytes == 0) return Outcome::generic_error;
    file.narrow(offset, bytes);
    BYTE signature[8] = {};
    const bool png = file.read_exact_at(0, signature, sizeof signature) &&
                     std::memcmp(signature, "\x89PNG\r\n\x1a\n", sizeof signature) == 0;
    const Outcome status = png ? decode_png(file, picture) : read_dib_entry(file, picture);
    if (!picture.read_as_asked(status)) return status;
    picture.dimensions = {{FrameKind::page, entries}};
    return status;
}

}  // namespace vcplatform::codecs
