// The page as a GDI+ bitmap of the depth a save chooses: the block itself at 24 bits, else rows of 8 or 1
// bits converted from it, top-down, with their colour table.
#include <cstring>
#include <new>

#include "../frame/failure_record.h"
#include "page_colours.h"
#include "page_encoding.h"

namespace Vellumcrafting {
namespace {

// Rec. 601 luma in 16-bit fixed point; the weights sum to 65536, so a grey pixel keeps its level.
inline BYTE luminance(const BYTE* bgr) {
    return static_cast<BYTE>((bgr[2] * 19595u + bgr[1] * 38470u + bgr[0] * 7471u + 32768u) >> 16);
}

inline std::uint32_t colour_of(const BYTE* bgr) {
    return std::uint32_t(bgr[2]) << 16 | std::uint32_t(bgr[1]) << 8 | bgr[0];
}

bool bilevel_compression(save_options::compression_kind compression) {
    return compression == save_options::compression_ccitt3 || compression == save_options::compression_ccitt4 ||
           compression == save_options::compression_rle;
}

PageDepth choose_depth(const PageRows& page, CVellumcraft::save_mode mode, save_options::depth_kind depth,
                       PageColours& colours) {
    const bool jpeg = mode == CVellumcraft::save_mode_jpeg;
    switch (depth) {
        case save_options::depth_8:
            // Grey by luminance is the grey page itself, so JPEG needs no look first.
            if (jpeg) return PageDepth::grey8;
            read_page_colours(page, ColourTable::most, true, false, colours);
            return colours.grey || colours.over_limit ? PageDepth::grey8 : PageDepth::palette8;
        case save_options::depth_1:
            read_page_colours(page, 2, false, true, colours);
            return colours.black_and_white || colours.over_limit ? PageDepth::black_and_white : PageDepth::palette1;
        case save_options::depth_auto:
            if (jpeg) {
                read_page_colours(page, 0, true, false, colours);
                return colours.grey ? PageDepth::grey8 : PageDepth::rgb24;
            }
            read_page_colours(page, ColourTable::most, true, true, colours);
            if (colours.black_and_white) return PageDepth::black_and_white;
            if (!colours.over_limit && colours.table.count() <= 2) return PageDepth::palette1;
            if (colours.grey) return PageDepth::grey8;
            return colours.over_limit ? PageDepth::rgb24 : PageDepth::palette8;
        default:
            return PageDepth::rgb24;
    }
}

std::size_t indexed_stride(UINT width, UINT bits) { return ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4; }

void convert_to_grey(const PageRows& page, BYTE* rows, std::size_t stride) {
    const UINT width = page.width();
    for (UINT y = 0; y < page.height(); ++y) {
        const BYTE* p = page.row(y);
        BYTE* out = rows + y * stride;
        for (UINT x = 0; x < width; ++x, p += 3) out[x] = luminance(p);
    }
}

// Bit 1 is white: luminance 128 and above.
void convert_to_black_and_white(const PageRows& page, BYTE* rows, std::size_t stride) {
    static const BYTE white_run[24] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                                       0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    const UINT width = page.width();
    for (UINT y = 0; y < page.height(); ++y) {
        const BYTE* p = page.row(y);
        BYTE* out = rows + y * stride;
        UINT x = 0;
        // Eight white pixels make one byte of ones, the common case of a text page.
        for (; x + 8 <= width; x += 8, p += 24) {
            if (std::memcmp(p, white_run, sizeof white_run) == 0) {
                out[x >> 3] = 0xff;
                continue;
            }
            BYTE bits = 0;
            for (UINT k = 0; k < 8; ++k) bits = static_cast<BYTE>(bits << 1 | (luminance(p + 3 * k) >= 128));
            out[x >> 3] = bits;
        }
        if (x < width) {
            BYTE bits = 0;
            const UINT left = width - x;
            for (UINT k = 0; k < left; ++k, p += 3) bits = static_cast<BYTE>(bits << 1 | (luminance(p) >= 128));
            out[x >> 3] = static_cast<BYTE>(bits << (8 - left));
        }
    }
}

void convert_to_palette8(const PageRows& page, ColourTable& table, BYTE* rows, std::size_t stride) {
    const UINT width = page.width();
    std::uint32_t last = 0xffffffffu;
    BYTE last_number = 0;
    for (UINT y = 0; y < page.height(); ++y) {
        const BYTE* p = page.row(y);
        BYTE* out = rows + y * stride;
        for (UINT x = 0; x < width; ++x, p += 3) {
            const std::uint32_t colour = colour_of(p);
            if (colour != last) {
                last = colour;
                last_number = static_cast<BYTE>(table.number(colour));
            }
            out[x] = last_number;
        }
    }
}

void convert_to_palette1(const PageRows& page, const ColourTable& table, BYTE* rows, std::size_t stride) {
    const std::uint32_t first = table.colour(0);
    const UINT width = page.width();
    for (UINT y = 0; y < page.height(); ++y) {
        const BYTE* p = page.row(y);
        BYTE* out = rows + y * stride;
        for (UINT x = 0; x < width; ++x, p += 3)
            if (colour_of(p) != first) out[x >> 3] = static_cast<BYTE>(out[x >> 3] | (0x80u >> (x & 7)));
    }
}

// A colour table of up to 256 entries, laid out as ColorPalette.
struct PaletteOf256 {
    UINT Flags;
    UINT Count;
    Gdiplus::ARGB Entries[ColourTable::most];
    const Gdiplus::ColorPalette* palette() const { return reinterpret_cast<const Gdiplus::ColorPalette*>(this); }
};

void fill_palette(PageDepth depth, const ColourTable& table, PaletteOf256& palette) {
    palette.Flags = 0;
    switch (depth) {
        case PageDepth::grey8:
            palette.Flags = Gdiplus::PaletteFlagsGrayScale;
            palette.Count = 256;
            for (UINT i = 0; i < 256; ++i) palette.Entries[i] = 0xff000000u | i * 0x010101u;
            break;
        case PageDepth::black_and_white:
            palette.Flags = Gdiplus::PaletteFlagsGrayScale;
            palette.Count = 2;
            palette.Entries[0] = 0xff000000u;
            palette.Entries[1] = 0xffffffffu;
            break;
        case PageDepth::palette1:
            // A page of one colour has it twice.
            palette.Count = 2;
            palette.Entries[0] = 0xff000000u | table.colour(0);
            palette.Entries[1] = 0xff000000u | table.colour(table.count() > 1 ? 1 : 0);
            break;
        default:
            palette.Count = table.count();
            for (UINT i = 0; i < table.count(); ++i) palette.Entries[i] = 0xff000000u | table.colour(i);
            break;
    }
}

}  // namespace

UINT DepthBitmap::bits() const {
    switch (depth_) {
        case PageDepth::rgb24:
            return 24;
        case PageDepth::grey8:
        case PageDepth::palette8:
            return 8;
        default:
            return 1;
    }
}

DepthBitmap::DepthBitmap(const PageRows& page, CVellumcraft::save_mode mode, const save_options& options)
    : info_(page.header) {
    PageColours colours;
    depth_ = choose_depth(page, mode, options.depth, colours);
    if (bilevel_compression(options.compression) && depth_ != PageDepth::black_and_white) {
        status_ = status_unsupported_save_options;
        return;
    }
    const Gdiplus::REAL dpi_x = static_cast<Gdiplus::REAL>(page.resolution.x);
    const Gdiplus::REAL dpi_y = static_cast<Gdiplus::REAL>(page.resolution.y);
    if (depth_ == PageDepth::rgb24) {
        // The block itself, described as the plain save describes it: its header and one zero colour entry.
        bitmap_.emplace(info_.info(), page.pixels);
        const Gdiplus::Status wrapped = bitmap_->GetLastStatus();
        if (wrapped != Gdiplus::Ok) {
            failure::note_gdiplus(wrapped);
            status_ = status_imaging_failed;
            return;
        }
        // A refused resolution leaves the bitmap's own; the save goes on.
        bitmap_->SetResolution(dpi_x, dpi_y);
        return;
    }
    const UINT bits = this->bits();
    const std::size_t stride = indexed_stride(page.width(), bits);
    const std::size_t size = stride * page.height();
    rows_.reset(new (std::nothrow) BYTE[size]);
    if (!rows_) {
        status_ = status_out_of_memory;
        return;
    }
    if (depth_ == PageDepth::palette1) std::memset(rows_.get(), 0, size);
    switch (depth_) {
        case PageDepth::grey8:
            convert_to_grey(page, rows_.get(), stride);
            break;
        case PageDepth::palette8:
            convert_to_palette8(page, colours.table, rows_.get(), stride);
            break;
        case PageDepth::black_and_white:
            convert_to_black_and_white(page, rows_.get(), stride);
            break;
        default:
            convert_to_palette1(page, colours.table, rows_.get(), stride);
            break;
    }
    bitmap_.emplace(static_cast<INT>(page.width()), static_cast<INT>(page.height()), static_cast<INT>(stride),
                    bits == 8 ? PixelFormat8bppIndexed : PixelFormat1bppIndexed, rows_.get());
    PaletteOf256 palette;
    fill_palette(depth_, colours.table, palette);
    if (bitmap_->GetLastStatus() != Gdiplus::Ok || bitmap_->SetPalette(palette.palette()) != Gdiplus::Ok) {
        status_ = status_imaging_failed;
        return;
    }
    bitmap_->SetResolution(dpi_x, dpi_y);
    bitmap_->GetLastStatus();
}

}  // namespace Vellumcrafting
