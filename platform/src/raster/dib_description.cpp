#include "dib_description.h"

#include <cstring>
#include <limits>

namespace vcplatform {
namespace {

// Larger than any picture a caller can hold in memory; keeps row arithmetic far from wrapping.
constexpr unsigned long long largest_image_bytes = 1ull << 40;

constexpr DWORD masks_565[3] = {0xf800, 0x07e0, 0x001f};
constexpr DWORD masks_555[3] = {0x7c00, 0x03e0, 0x001f};
constexpr DWORD masks_888[3] = {0xff0000, 0x00ff00, 0x0000ff};

bool same_masks(const DWORD* a, const DWORD* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

bool header_size_known(DWORD size) {
    return size == sizeof(BITMAPINFOHEADER) || size == sizeof(BITMAPV4HEADER) || size == sizeof(BITMAPV5HEADER);
}

// Picks the format of a bit-field DIB; masks other than the format's own are kept for the pixel reader.
bool describe_bit_fields(const BITMAPINFO* info, DibDescription& d) {
    // The masks follow a 40-byte header and are the first fields after it in V4 and V5 headers: either way
    // they start 40 bytes in.
    DWORD masks[3];
    std::memcpy(masks, reinterpret_cast<const BYTE*>(info) + sizeof(BITMAPINFOHEADER), sizeof masks);
    if (masks[0] == 0 || masks[1] == 0 || masks[2] == 0) return false;
    const WORD bits = info->bmiHeader.biBitCount;
    if (bits == 16 && same_masks(masks, masks_565)) {
        d.format = format_16bpp_rgb565;
    } else if (bits == 16) {
        d.format = format_16bpp_rgb555;
        if (!same_masks(masks, masks_555)) std::memcpy(d.channel_masks, masks, sizeof masks);
    } else if (bits == 32) {
        d.format = format_32bpp_rgb;
        if (!same_masks(masks, masks_888)) std::memcpy(d.channel_masks, masks, sizeof masks);
    } else {
        return false;
    }
    return true;
}

bool describe_rgb(WORD bits, DibDescription& d) {
    switch (bits) {
        case 1:
            d.format = format_1bpp_indexed;
            return true;
        case 4:
            d.format = format_4bpp_indexed;
            return true;
        case 8:
            d.format = format_8bpp_indexed;
            return true;
        case 16:
            d.format = format_16bpp_rgb555;
            return true;
        case 24:
            d.format = format_24bpp_rgb;
            return true;
        case 32:
            d.format = format_32bpp_rgb;
            return true;
        default:
            return false;
    }
}

}  // namespace

bool describe_dib(const BITMAPINFO* info, DibDescription& d) {
    d = DibDescription();
    if (!info) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (!header_size_known(h.biSize) || h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == std::numeric_limits<LONG>::min())
        return false;
    if (h.biCompression == BI_RGB) {
        if (!describe_rgb(h.biBitCount, d)) return false;
    } else if (h.biCompression == BI_BITFIELDS) {
        if (!describe_bit_fields(info, d)) return false;
    } else {
        return false;
    }
    d.width = static_cast<UINT>(h.biWidth);
    d.top_down = h.biHeight < 0;
    d.height = static_cast<UINT>(d.top_down ? -static_cast<long long>(h.biHeight) : h.biHeight);
    const unsigned long long row_bits = static_cast<unsigned long long>(d.width) * h.biBitCount;
    const unsigned long long stride = (row_bits + 31) / 32 * 4;
    d.image_bytes = stride * d.height;
    if (d.image_bytes > largest_image_bytes) return false;
    d.stride = static_cast<std::size_t>(stride);

    // Masks after a 40-byte header take 12 bytes of their own; V4 and V5 headers hold them.
    const bool separate_masks = h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER);
    d.colour_table_offset = h.biSize + (separate_masks ? 3 * sizeof(DWORD) : 0);
    // A table of biClrUsed entries comes before the bits (on a direct-colour DIB it only advises a display's
    // palette); an indexed DIB with biClrUsed 0 has the full table. Entries beyond the full table are not read.
    std::size_t table_entries = h.biClrUsed;
    if (h.biBitCount <= 8) {
        const UINT full = 1u << h.biBitCount;
        d.colour_count = h.biClrUsed != 0 && h.biClrUsed < full ? h.biClrUsed : full;
        if (h.biClrUsed == 0) table_entries = full;
    }
    d.bits_offset = d.colour_table_offset + table_entries * sizeof(RGBQUAD);
    return true;
}

void read_dib_colours(const BITMAPINFO* info, const DibDescription& d, ARGB* colours) {
    const BYTE* table = reinterpret_cast<const BYTE*>(info) + d.colour_table_offset;
    for (UINT i = 0; i < d.colour_count; ++i) {
        const BYTE* entry = table + 4 * static_cast<std::size_t>(i);
        colours[i] = 0xff000000u | (static_cast<ARGB>(entry[2]) << 16) | (static_cast<ARGB>(entry[1]) << 8) | entry[0];
    }
}

}  // namespace vcplatform
