// BMP files: OS/2 core (12-byte), OS/2 2.x, BITMAPINFOHEADER (with bit-field masks after it), V4 and V5
// headers; 1, 4, 8, 16, 24 and 32 bits per pixel; BI_RGB, BI_RLE8, BI_RLE4, BI_BITFIELDS and
// BI_ALPHABITFIELDS. Uncompressed pixel arrays are read straight into the bitmap's storage in the file's row
// order (bottom-up files become a negative stride), so the pixels are copied once, by the system.
#include <algorithm>
#include <cstring>
#include <limits>

#include "../../raster/dib_description.h"
#include "bmp_codec.h"

namespace vcplatform::codecs {
namespace {

constexpr DWORD bi_rgb = 0, bi_rle8 = 1, bi_rle4 = 2, bi_bitfields = 3, bi_alphabitfields = 6;

inline std::uint32_t le16(const BYTE* p) { return static_cast<std::uint32_t>(p[0]) | (std::uint32_t(p[1]) << 8); }
inline std::uint32_t le32(const BYTE* p) { return le16(p) | (le16(p + 2) << 16); }

struct BmpHeader {
    std::uint32_t pixel_offset = 0;
    std::uint32_t header_size = 0;
    bool core = false;  // OS/2 1.x: 16-bit sizes, 3-byte colour table entries, no resolution
    bool os2_v2 = false;
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: rows stored top-down
    std::uint32_t bits = 0;
    std::uint32_t compression = bi_rgb;
    std::int32_t x_ppm = 0, y_ppm = 0;
    std::uint32_t colours_used = 0;
    DWORD masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    bool has_masks = false;
    std::uint64_t colour_table_offset = 0;  // file offset of the colour table
};

bool known_header_size(std::uint32_t size) {
    return size == 12 || (size >= 16 && size <= 64) || size == 108 || size == 124;
}

// Reads the file and info headers and the masks that follow a 40-byte header.
Outcome read_header(ImageFile& file, BmpHeader& header) {
    BYTE bytes[14 + 124] = {};
    if (!file.read_exact(bytes, 18)) return file.short_data_status();
    if (bytes[0] != 'B' || bytes[1] != 'M') return Outcome::unknown_image_format;
    header.pixel_offset = le32(bytes + 10);
    header.header_size = le32(bytes + 14);
    if (!known_header_size(header.header_size)) return Outcome::unknown_image_format;
    const std::uint32_t stored = std::min<std::uint32_t>(header.header_size, 124);
    if (!file.read_exact(bytes + 18, stored - 4)) return file.short_data_status();
    const BYTE* info = bytes + 14;
    if (header.header_size == 12) {
        header.core = true;
        header.width = le16(info + 4);
        header.height = le16(info + 6);
        header.bits = le16(info + 10);
    } else {
        // OS/2 2.x headers may stop anywhere from 16 bytes on; the missing fields are zero.
        header.os2_v2 = header.header_size != 40 && header.header_size != 52 && header.header_size != 56 &&
                        header.header_size < 108;
        header.width = static_cast<std::int32_t>(le32(info + 4));
        header.height = static_cast<std::int32_t>(le32(info + 8));
        header.bits = le16(info + 14);
        header.compression = le32(info + 16);
        header.x_ppm = static_cast<std::int32_t>(le32(info + 24));
        header.y_ppm = static_cast<std::int32_t>(le32(info + 28));
        header.colours_used = le32(info + 32);
    }
    header.colour_table_offset = 14 + std::uint64_t(header.header_size);
    const bool bit_fields = header.compression == bi_bitfields || header.compression == bi_alphabitfields;
    if (bit_fields && !header.os2_v2) {
        header.has_masks = true;
        if (header.header_size >= 52) {
            for (int i = 0; i < 3; ++i) header.masks[i] = le32(info + 40 + 4 * i);
            if (header.header_size >= 56) header.masks[3] = le32(info + 52);
        } else {
            // A 40-byte header: three (or, with BI_ALPHABITFIELDS, four) masks follow it.
            const int count = header.compression == bi_alphabitfields ? 4 : 3;
            BYTE masks[16];
            file.seek(header.colour_table_offset);
            if (!file.read_exact(masks, 4 * count)) return file.short_data_status();
            for (int i = 0; i < count; ++i) header.masks[i] = le32(masks + 4 * i);
            header.colour_table_offset += 4 * count;
        }
    }
    return Outcome::ok;
}

Outcome check_header(const BmpHeader& h) {
    if (h.width <= 0 || h.height == 0 || h.height == std::numeric_limits<std::int32_t>::min())
        return Outcome::generic_error;
    switch (h.compression) {
        case bi_rgb:
            if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32)
                return Outcome::unknown_image_format;
            return Outcome::ok;
        case bi_rle8:
        case bi_rle4:
            if (h.bits != (h.compression == bi_rle8 ? 8u : 4u)) return Outcome::generic_error;
            if (h.height < 0) return Outcome::generic_error;  // run-length data is always bottom-up
            return Outcome::ok;
        case bi_bitfields:
        case bi_alphabitfields:
            if (h.os2_v2) return Outcome::unknown_image_format;  // OS/2 Huffman and RLE24
            if (h.bits != 16 && h.bits != 32) return Outcome::generic_error;
            return Outcome::ok;
        default:  // embedded JPEG or PNG, CMYK variants
            return Outcome::unknown_image_format;
    }
}

Outcome read_colour_table(ImageFile& file, const BmpHeader& h, Picture& bitmap) {
    const std::uint32_t capacity = 1u << h.bits;
    std::uint32_t count = h.colours_used == 0 || h.colours_used > capacity ? capacity : h.colours_used;
    const std::uint32_t entry = h.core ? 3 : 4;
    // Some writers give the full count but leave room for fewer entries before the pixels.
    if (h.pixel_offset > h.colour_table_offset) {
        const std::uint64_t room = (h.pixel_offset - h.colour_table_offset) / entry;
        if (room < count) count = static_cast<std::uint32_t>(room);
    }
    BYTE table[256 * 4];
    file.seek(h.colour_table_offset);
    if (!file.read_exact(table, std::size_t(count) * entry)) return file.short_data_status();
    bitmap.palette.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const BYTE* e = table + i * entry;
        bitmap.palette[i] = 0xff000000u | (DWORD(e[2]) << 16) | (DWORD(e[1]) << 8) | e[0];
    }
    return Outcome::ok;
}

// Uncompressed pixels are described by the same reader as every other DIB header; only an alpha mask in
// the standard places, which memory DIBs don't carry, makes an alpha format here.
PixelFormat alpha_format(const BmpHeader& h, PixelFormat format) {
    if (!h.has_masks || h.masks[3] == 0) return format;
    if (format == format_32bpp_rgb && h.masks[3] == 0xff000000u) return format_32bpp_argb;
    if (format == format_16bpp_rgb555 && h.masks[3] == 0x8000u) return format_16bpp_argb1555;
    return format;
}

Outcome describe(const BmpHeader& h, DibDescription& description) {
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = static_cast<LONG>(h.width);
    info.header.biHeight = static_cast<LONG>(h.height);
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(h.bits);
    const bool masked = h.has_masks && (h.masks[0] | h.masks[1] | h.masks[2]) != 0;
    info.header.biCompression = masked ? BI_BITFIELDS : BI_RGB;
    for (int i = 0; i < 3; ++i) info.masks[i] = h.masks[i];
    if (!describe_dib(reinterpret_cast<const BITMAPINFO*>(&info), description)) return Outcome::generic_error;
    description.format = alpha_format(h, description.format);
    return Outcome::ok;
}

// Rows of blue, green, red padded to `stride`, at the start of `block`, widened in place to the section's
// blue, green, red, 255 without padding. Back to front: every byte moves to a place at or after its own.
void widen_rows_in_place(BYTE* block, UINT width, UINT height, std::size_t stride) {
    const std::size_t wide = 4 * static_cast<std::size_t>(width);
    for (std::size_t r = height; r-- > 0;) {
        const BYTE* from = block + r * stride;
        BYTE* to = block + r * wide;
        for (std::size_t x = width; x-- > 0;) {
            const BYTE blue = from[3 * x], green = from[3 * x + 1], red = from[3 * x + 2];
            to[4 * x] = blue;
            to[4 * x + 1] = green;
            to[4 * x + 2] = red;
            to[4 * x + 3] = 255;
        }
    }
}

// Bottom-up 24-bit rows lie in the file as the section's rows lie in memory: read straight into the section
// block and widened there, so that the page is never held in a third form.
Outcome read_into_section(ImageFile& file, const BmpHeader& h, const DibDescription& dib, Picture& bitmap) {
    const Outcome allocated = bitmap.allocate_section_pixels(dib.width, dib.height, false);
    if (allocated != Outcome::ok) return allocated;
    file.seek(h.pixel_offset);
    if (!file.read_exact(bitmap.section_block().get(), static_cast<std::size_t>(dib.image_bytes)))
        return file.short_data_status();
    widen_rows_in_place(bitmap.section_block().get(), dib.width, dib.height, dib.stride);
    return Outcome::ok;
}

Outcome decode_uncompressed(ImageFile& file, const BmpHeader& h, Picture& bitmap) {
    DibDescription dib;
    Outcome described = describe(h, dib);
    if (described != Outcome::ok) return described;
    // The whole array must be in the file; checked before anything is allocated.
    const std::uint64_t available = file.size() > h.pixel_offset ? file.size() - h.pixel_offset : 0;
    if (dib.image_bytes > available) return Outcome::generic_error;
    const bool plain_rgb = (dib.channel_masks[0] | dib.channel_masks[1] | dib.channel_masks[2]) == 0;
    if (dib.format == format_24bpp_rgb && !dib.top_down && plain_rgb) return read_into_section(file, h, dib, bitmap);

    std::memcpy(bitmap.channel_masks, dib.channel_masks, sizeof bitmap.channel_masks);
    Outcome allocated = bitmap.allocate(dib.width, dib.height, dib.format);
    if (allocated != Outcome::ok) return allocated;
    if (static_cast<std::size_t>(bitmap.row_stride()) != dib.stride) return Outcome::generic_error;
    file.seek(h.pixel_offset);
    if (!file.read_exact(bitmap.row(0), static_cast<std::size_t>(dib.image_bytes))) return file.short_data_status();
    if (!dib.top_down) bitmap.own_rows_are_bottom_up();
    return Outcome::ok;
}

// Run-length data into a top-down indexed bitmap. Pixels that deltas and early line ends skip keep index 0;
// runs past the right edge are clipped. Data that ends before the end-of-bitmap code and before the last
// row is complete is truncated.
class RleReader {
public:
    RleReader(ImageFile& file, Picture& bitmap, bool four_bit) : file_(file), bitmap_(bitmap), four_bit_(four_bit) {}

    Outcome run() {
        UINT x = 0, row = 0;  // row counted from the bottom
        const UINT width = bitmap_.width, height = bitmap_.height;
        while (row < height) {
            int count = next(), value = next();
            if (value < 0) return file_.short_data_status();
            if (count > 0) {
                for (int i = 0; i < count; ++i, ++x) {
                    int index = four_bit_ ? ((i & 1) ? value & 15 : value >> 4) : value;
                    put(x, row, static_cast<unsigned>(index));
                }
                x = std::min(x, width);  // clipped runs can't wrap the column around
                continue;
            }
            switch (value) {
                case 0:  // end of line
                    x = 0;
                    ++row;
                    break;
                case 1:  // end of bitmap
                    return Outcome::ok;
                case 2: {  // delta
                    int dx = next(), dy = next();
                    if (dy < 0) return file_.short_data_status();
                    x = std::min(x + static_cast<UINT>(dx), width);
                    row += static_cast<UINT>(dy);
                    break;
                }
                default: {  // absolute run of `value` pixels, padded to a 16-bit boundary
                    const int bytes = four_bit_ ? (value + 1) / 2 : value;
                    int index = 0;
                    for (int i = 0; i < bytes; ++i) {
                        int b = next();
                        if (b < 0) return file_.short_data_status();
                        if (four_bit_) {
                            put(x++, row, static_cast<unsigned>(b >> 4));
                            if (++index < value) put(x++, row, static_cast<unsigned>(b & 15));
                            ++index;
                        } else {
                            put(x++, row, static_cast<unsigned>(b));
                        }
                    }
                    if ((bytes & 1) && next() < 0) return file_.short_data_status();
                    x = std::min(x, width);
                    break;
                }
            }
        }
        return Outcome::ok;
    }

private:
    int next() {
        if (at_ == length_) {
            length_ = file_.next_chunk(data_);
            at_ = 0;
            if (length_ == 0) return -1;
        }
        return data_[at_++];
    }

    void put(UINT x, UINT row, unsigned index) {
        if (x >= bitmap_.width || row >= bitmap_.height) return;
        BYTE* line = bitmap_.row(bitmap_.height - 1 - row);
        if (!four_bit_) {
            line[x] = static_cast<BYTE>(index);
        } else if (x & 1) {
            line[x >> 1] = static_cast<BYTE>((line[x >> 1] & 0xf0) | index);
        } else {
            line[x >> 1] = static_cast<BYTE>((line[x >> 1] & 0x0f) | (index << 4));
        }
    }

    ImageFile& file_;
    Picture& bitmap_;
    bool four_bit_;
    const BYTE* data_ = nullptr;
    std::size_t length_ = 0, at_ = 0;
};

Outcome decode_run_length(ImageFile& file, const BmpHeader& h, Picture& bitmap) {
    const bool four_bit = h.compression == bi_rle4;
    Outcome allocated = bitmap.allocate(static_cast<UINT>(h.width), static_cast<UINT>(h.height),
                                        four_bit ? format_4bpp_indexed : format_8bpp_indexed);
    if (allocated != Outcome::ok) return allocated;
    file.seek(h.pixel_offset);
    return RleReader(file, bitmap, four_bit).run();
}

float dpi_of(std::int32_t pixels_per_metre) {
    return pixels_per_metre > 0 ? static_cast<float>(pixels_per_metre * 0.0254) : 96.0f;
}

}  // namespace

Outcome decode_bmp(ImageFile& file, Picture& bitmap) {
    BmpHeader header;
    Outcome status = read_header(file, header);
    if (status != Outcome::ok) return status;
    status = check_header(header);
    if (status != Outcome::ok) return status;
    if (header.pixel_offset < header.colour_table_offset || header.pixel_offset >= file.size())
        return Outcome::generic_error;

    // The facts first: a picture opened for them stops where the pixels begin.
    if (header.bits <= 8) {
        status = read_colour_table(file, header, bitmap);
        if (status != Outcome::ok) return status;
    }
    bitmap.dpi_x = dpi_of(header.x_ppm);
    bitmap.dpi_y = dpi_of(header.y_ppm);
    bitmap.dimensions = {{FrameKind::page, 1}};
    if (header.compression == bi_rle8 || header.compression == bi_rle4) return decode_run_length(file, header, bitmap);
    return decode_uncompressed(file, header, bitmap);
}

}  // namespace vcplatform::codecs
