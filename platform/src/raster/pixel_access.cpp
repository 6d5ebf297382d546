/*
 * Decodes one row of a picture at a time into 8-bit-per-channel ARGB values, undoing premultiplied
 * alpha on the way. The row reader takes one of two paths: channel masks, when any is set,
 * override the layout and go through bit-field extraction; otherwise a switch on the layout picks
 * a loop. Indexed layouts look colours up in the picture's palette, which can be filled with greys
 * beforehand. Single-pixel reads go through the same row decoding, so both give identical values.
 */
#include "pixel_access.h"

#include <cstring>
#include <vector>

namespace vcplatform {
namespace {

inline ARGB argb(unsigned a, unsigned r, unsigned g, unsigned b) { return (a << 24) | (r << 16) | (g << 8) | b; }

// Repeating the top bits at the bottom makes full scale reach 255: 31 gives 248 | 7 = 255, where a
// plain shift would stop at 248.
inline unsigned expand5(unsigned v) { return (v << 3) | (v >> 2); }
inline unsigned expand6(unsigned v) { return (v << 2) | (v >> 4); }

inline unsigned read16(const BYTE* p) { return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8); }
inline DWORD read32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

// Divides each colour by alpha, rounding to nearest: alpha 128 with colour 64 gives (16320 + 64) /
// 128 = 128. Zero alpha returns early because it cannot be divided by.
inline ARGB unpremultiply(unsigned a, unsigned r, unsigned g, unsigned b) {
    if (a == 0) return 0;
    if (a == 255) return argb(255, r, g, b);
    auto scale = [a](unsigned c) {
        unsigned v = (c * 255 + a / 2) / a;
        // A colour greater than its alpha would overflow into the neighbouring channel once
        // packed, so it is capped.
        return v > 255 ? 255u : v;
    };
    return argb(a, scale(r), scale(g), scale(b));
}

// Extracts a channel under an arbitrary bit-field mask and scales it to 8 bits.
struct MaskChannel {
    DWORD mask = 0;
    unsigned shift = 0;
    unsigned bits = 0;
    explicit MaskChannel(DWORD m) : mask(m) {
        // With no set bit the search below would never find one and would shift past the word's
        // width.
        if (!m) return;
        while (!((m >> shift) & 1u)) ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1u)) ++bits;
    }
    unsigned operator()(DWORD value) const {
        if (!mask) return 0;
        DWORD v = (value & mask) >> shift;
        // Wider fields keep their top eight bits; a 10-bit field drops two.
        if (bits >= 8) return static_cast<unsigned>(v >> (bits - 8));
        // Replicate the high bits into the low ones so that full scale maps to 255.
        unsigned out = 0;
        int filled = 0;
        while (filled < 8) {
            out = (out << bits) | v;
            filled += static_cast<int>(bits);
        }
        // Drops the surplus low bits. A 5-bit 16 is repeated to 528 in ten bits, then 528 >> 2 =
        // 132, the same as expand5 gives.
        return out >> (filled - 8);
    }
};

// An index past the end of a short palette reads as opaque black rather than out of bounds.
ARGB palette_entry(const Picture& bitmap, unsigned index) {
    return index < bitmap.palette.size() ? bitmap.palette[index] : argb(255, 0, 0, 0);
}

void read_masked_row(const Picture& bitmap, const BYTE* src, ARGB* out) {
    const MaskChannel red(bitmap.channel_masks[0]), green(bitmap.channel_masks[1]), blue(bitmap.channel_masks[2]);
    const bool wide = bitmap.bits_per_pixel() == 32;
    for (UINT x = 0; x < bitmap.width; ++x) {
        DWORD v = wide ? read32(src + 4 * x) : read16(src + 2 * x);
        out[x] = argb(255, red(v), green(v), blue(v));
    }
}

}  // namespace

// These formats match the cases of read_row_argb; one added only here would read as transparent
// black.
bool pixel_format_supported(PixelFormat format) {
    switch (format) {
        case format_1bpp_indexed:
        case format_4bpp_indexed:
        case format_8bpp_indexed:
        case format_16bpp_gray:
        case format_16bpp_rgb555:
        case format_16bpp_rgb565:
        case format_16bpp_argb1555:
        case format_24bpp_rgb:
        case format_32bpp_rgb:
        case format_32bpp_argb:
        case format_32bpp_pargb:
        case format_48bpp_rgb:
        case format_64bpp_argb:
        case format_64bpp_pargb:
            return true;
        default:
            return false;
    }
}

// The caller provides room for width values in out.
void read_row_argb(const Picture& bitmap, UINT y, ARGB* out) {
    const BYTE* src = bitmap.row(y);
    const UINT w = bitmap.width;
    if ((bitmap.channel_masks[0] | bitmap.channel_masks[1] | bitmap.channel_masks[2]) != 0) {
        read_masked_row(bitmap, src, out);
        return;
    }
    switch (bitmap.layout()) {
        case format_1bpp_indexed:
            // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 shifted right by 5.
            for (UINT x = 0; x < w; ++x) out[x] = palette_entry(bitmap, (src[x >> 3] >> (7 - (x & 7))) & 1u);
            break;
        case format_4bpp_indexed:
            for (UINT x = 0; x < w; ++x) out[x] = palette_entry(bitmap, (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xfu);
            break;
        case format_8bpp_indexed:
            for (UINT x = 0; x < w; ++x) out[x] = palette_entry(bitmap, src[x]);
            break;
        case format_16bpp_gray:
            for (UINT x = 0; x < w; ++x) {
                unsigned g = read16(src + 2 * x) >> 8;
                out[x] = argb(255, g, g, g);
            }
            break;
        case format_16bpp_rgb555:
            for (UINT x = 0; x < w; ++x) {
                unsigned v = read16(src + 2 * x);
                out[x] = argb(255, expand5((v >> 10) & 31), expand5((v >> 5) & 31), expand5(v & 31));
            }
            break;
        case format_16bpp_rgb565:
            for (UINT x = 0; x < w; ++x) {
                unsigned v = read16(src + 2 * x);
                out[x] = argb(255, expand5((v >> 11) & 31), expand6((v >> 5) & 63), expand5(v & 31));
            }
            break;
        case format_16bpp_argb1555:
            for (UINT x = 0; x < w; ++x) {
                unsigned v = read16(src + 2 * x);
                out[x] =
                    argb((v & 0x8000u) ? 255 : 0, expand5((v >> 10) & 31), expand5((v >> 5) & 31), expand5(v & 31));
            }
            break;
        case format_24bpp_rgb:
            for (UINT x = 0; x < w; ++x) out[x] = argb(255, src[3 * x + 2], src[3 * x + 1], src[3 * x]);
            break;
        case format_32bpp_rgb:
            for (UINT x = 0; x < w; ++x) out[x] = read32(src + 4 * x) | 0xff000000u;
            break;
        case format_32bpp_argb:
            // Equals read32 per pixel on a host that stores the low byte first.
            std::memcpy(out, src, static_cast<std::size_t>(w) * 4);
            break;
        case format_32bpp_pargb:
            for (UINT x = 0; x < w; ++x)
                out[x] = unpremultiply(src[4 * x + 3], src[4 * x + 2], src[4 * x + 1], src[4 * x]);
            break;
        case format_48bpp_rgb:
            for (UINT x = 0; x < w; ++x) {
                const BYTE* p = src + 6 * x;
                // Channels are 16 bits, low byte first, so the odd bytes hold their high halves.
                out[x] = argb(255, p[5], p[3], p[1]);
            }
            break;
        case format_64bpp_argb:
            for (UINT x = 0; x < w; ++x) {
                const BYTE* p = src + 8 * x;
                out[x] = argb(p[7], p[5], p[3], p[1]);
            }
            break;
        case format_64bpp_pargb:
            for (UINT x = 0; x < w; ++x) {
                const BYTE* p = src + 8 * x;
                out[x] = unpremultiply(p[7], p[5], p[3], p[1]);
            }
            break;
        default:
            std::memset(out, 0, static_cast<std::size_t>(w) * 4);
            break;
    }
}

ARGB read_pixel_argb(const Picture& bitmap, UINT x, UINT y) {
    // Decodes the whole row for one pixel, and x must be below width; loops are cheaper over
    // read_row_argb.
    std::vector<ARGB> line(bitmap.width);
    read_row_argb(bitmap, y, line.data());
    return line[x];
}

void set_default_palette(Picture& bitmap) {
    const unsigned entries = 1u << (bitmap.bits_per_pixel() > 8 ? 8 : bitmap.bits_per_pixel());
    bitmap.palette.resize(entries);
    for (unsigned i = 0; i < entries; ++i) {
        // Spreads greys evenly from 0 to 255: sixteen entries step by 17. The single-entry case
        // avoids dividing by zero.
        unsigned g = entries == 1 ? 0 : i * 255 / (entries - 1);
        bitmap.palette[i] = argb(255, g, g, g);
    }
}

}  // namespace vcplatform
