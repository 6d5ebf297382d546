// The words the pictures and the formats speak: how their work ended, pixel formats, colours, turns and
// frame kinds. They stand on the Windows base types alone; the GDI+ layer translates them into GDI+'s
// public values (gdiplus/raster_translation.h), so nothing below it knows GDI+'s API.
#pragma once

#include "vcplatform/win_types.h"

namespace vcplatform {

// How a picture's or a format's work ended. Each has the number of the GDI+ status it is answered as.
enum class Outcome : int {
    ok = 0,
    generic_error = 1,
    invalid_parameter = 2,
    out_of_memory = 3,
    not_implemented = 6,
    win32_error = 7,
    file_not_found = 10,
    value_overflow = 11,
    access_denied = 12,
    unknown_image_format = 13,
    // Not a failure: a picture opened for its facts has them and stops before its pixels (GDI+'s Aborted).
    facts_read = 9,
};

// A pixel format: index in bits 0-7, bits per pixel in bits 8-15, flags above, coded as GDI+ reports them.
using PixelFormat = INT;
inline constexpr PixelFormat format_flag_indexed = 0x00010000;
inline constexpr PixelFormat format_flag_gdi = 0x00020000;
inline constexpr PixelFormat format_flag_alpha = 0x00040000;
inline constexpr PixelFormat format_flag_premultiplied = 0x00080000;
inline constexpr PixelFormat format_flag_extended = 0x00100000;
inline constexpr PixelFormat format_flag_canonical = 0x00200000;
inline constexpr PixelFormat format_undefined = 0;
inline constexpr PixelFormat format_1bpp_indexed = 1 | (1 << 8) | format_flag_indexed | format_flag_gdi;
inline constexpr PixelFormat format_4bpp_indexed = 2 | (4 << 8) | format_flag_indexed | format_flag_gdi;
inline constexpr PixelFormat format_8bpp_indexed = 3 | (8 << 8) | format_flag_indexed | format_flag_gdi;
inline constexpr PixelFormat format_16bpp_gray = 4 | (16 << 8) | format_flag_extended;
inline constexpr PixelFormat format_16bpp_rgb555 = 5 | (16 << 8) | format_flag_gdi;
inline constexpr PixelFormat format_16bpp_rgb565 = 6 | (16 << 8) | format_flag_gdi;
inline constexpr PixelFormat format_16bpp_argb1555 = 7 | (16 << 8) | format_flag_alpha | format_flag_gdi;
inline constexpr PixelFormat format_24bpp_rgb = 8 | (24 << 8) | format_flag_gdi;
inline constexpr PixelFormat format_32bpp_rgb = 9 | (32 << 8) | format_flag_gdi;
inline constexpr PixelFormat format_32bpp_argb =
    10 | (32 << 8) | format_flag_alpha | format_flag_gdi | format_flag_canonical;
inline constexpr PixelFormat format_32bpp_pargb =
    11 | (32 << 8) | format_flag_alpha | format_flag_premultiplied | format_flag_gdi;
inline constexpr PixelFormat format_48bpp_rgb = 12 | (48 << 8) | format_flag_extended;
inline constexpr PixelFormat format_64bpp_argb =
    13 | (64 << 8) | format_flag_alpha | format_flag_canonical | format_flag_extended;
inline constexpr PixelFormat format_64bpp_pargb =
    14 | (64 << 8) | format_flag_alpha | format_flag_premultiplied | format_flag_extended;

inline constexpr UINT format_bits(PixelFormat format) { return (static_cast<UINT>(format) >> 8) & 0xff; }
inline constexpr bool is_indexed_format(PixelFormat format) { return (format & format_flag_indexed) != 0; }
inline constexpr bool is_alpha_format(PixelFormat format) { return (format & format_flag_alpha) != 0; }

// A colour as alpha, red, green, blue from the high byte down.
using ARGB = DWORD;

// Where a turn puts the pixels: a rotation clockwise in quarters (bits 0-1), then a mirror left to right
// (bit 2), numbered as GDI+'s rotate-flip types.
enum class Turn : int {
    none = 0,
    quarter = 1,
    half = 2,
    three_quarters = 3,
    mirror = 4,
    quarter_mirrored = 5,
    half_mirrored = 6,
    three_quarters_mirrored = 7,
};

// What the frames of a picture's file follow one another by.
enum class FrameKind { page, time };

}  // namespace vcplatform
