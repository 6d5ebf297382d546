// GdipCreateHBITMAPFromBitmap: a 32-bit bottom-up DIB section of the bitmap, each pixel composed over the
// background colour (source over, premultiplied, as GDI's alpha-aware calls read a 32-bit section).
// Opaque pixels come out as they are with a fourth byte of 255; a transparent pixel over an opaque
// background comes out opaque. A decoded opaque page whose pixels are already laid out as the section
// (section pixels) gives them to the section without a copy; a decoded page of straight ARGB rows is
// composed over the background in its own rows, which then become the section's.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "../../gdi/gdi_objects.h"
#include "../../raster/pixel_access.h"
#include "../../raster/turn_pixels.h"
#include "../runtime.h"
#include "bitmap_object.h"

namespace vcplatform {
namespace {

using Gdiplus::ARGB;

// Rounds x / 255 to the nearest integer for 0 <= x <= 255 * 255.
inline unsigned divide_255(unsigned x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Rounds x / (255 * 255) to the nearest integer.
inline unsigned divide_65025(unsigned x) { return (x + 32512) / 65025; }

inline std::uint32_t load_word(const BYTE* p) {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

inline void store_word(BYTE* p, std::uint32_t word) { std::memcpy(p, &word, sizeof word); }

constexpr std::uint32_t opaque = 0xff000000u;

// Four pixels at a time: three source words make four target words (little-endian, as on every target).
void copy_rgb24_row(const BYTE* __restrict src, BYTE* __restrict dst, std::size_t width) {
    std::size_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const BYTE* in = src + 3 * x;
        BYTE* out = dst + 4 * x;
        const std::uint32_t a = load_word(in), b = load_word(in + 4), c = load_word(in + 8);
        store_word(out, a | opaque);
        store_word(out + 4, (a >> 24) | (b << 8) | opaque);
        store_word(out + 8, (b >> 16) | (c << 16) | opaque);
        store_word(out + 12, (c >> 8) | opaque);
    }
    for (; x < width; ++x) {
        dst[4 * x] = src[3 * x];
        dst[4 * x + 1] = src[3 * x + 1];
        dst[4 * x + 2] = src[3 * x + 2];
        dst[4 * x + 3] = 255;
    }
}

void copy_rgb32_row(const BYTE* __restrict src, BYTE* __restrict dst, std::size_t width) {
    for (std::size_t x = 0; x < width; ++x) store_word(dst + 4 * x, load_word(src + 4 * x) | opaque);
}

// Straight ARGB pixels (blue, green, red, alpha in memory) over an opaque background.
void compose_row_over_opaque(const BYTE* __restrict src, BYTE* __restrict dst, std::size_t width, ARGB background) {
    const unsigned back_r = (background >> 16) & 255, back_g = (background >> 8) & 255, back_b = background & 255;
    for (std::size_t x = 0; x < width; ++x) {
        const unsigned a = src[4 * x + 3], rest = 255 - a;
        dst[4 * x] = static_cast<BYTE>(divide_255(src[4 * x] * a + back_b * rest));
        dst[4 * x + 1] = static_cast<BYTE>(divide_255(src[4 * x + 1] * a + back_g * rest));
        dst[4 * x + 2] = static_cast<BYTE>(divide_255(src[4 * x + 2] * a + back_r * rest));
        dst[4 * x + 3] = 255;
    }
}

// Straight ARGB pixels over a background that is itself translucent: the result is premultiplied.
void compose_row_over_translucent(const BYTE* __restrict src, BYTE* __restrict dst, std::size_t width,
                                  ARGB background) {
    const unsigned back_a = background >> 24;
    const unsigned back_r = (background >> 16) & 255, back_g = (background >> 8) & 255, back_b = background & 255;
    for (std::size_t x = 0; x < width; ++x) {
        const unsigned a = src[4 * x + 3];
        const unsigned back_weight = back_a * (255 - a);  // in units of 1 / (255 * 255)
        dst[4 * x] = static_cast<BYTE>(divide_65025(src[4 * x] * a * 255 + back_b * back_weight));
        dst[4 * x + 1] = static_cast<BYTE>(divide_65025(src[4 * x + 1] * a * 255 + back_g * back_weight));
        dst[4 * x + 2] = static_cast<BYTE>(divide_65025(src[4 * x + 2] * a * 255 + back_r * back_weight));
        dst[4 * x + 3] = static_cast<BYTE>(a + divide_255(back_weight));
    }
}

void compose_row(const BYTE* __restrict src, BYTE* __restrict dst, std::size_t width, ARGB background) {
    if ((background >> 24) == 255)
        compose_row_over_opaque(src, dst, width, background);
    else
        compose_row_over_translucent(src, dst, width, background);
}

bool has_channel_masks(const BitmapObject& bitmap) {
    return (bitmap.channel_masks[0] | bitmap.channel_masks[1] | bitmap.channel_masks[2]) != 0;
}

// Whether every pixel read from the bitmap comes out opaque: formats without alpha, and indexed ones whose
// colour table has none. Such pixels need no composing over the background.
bool pixels_opaque(const BitmapObject& bitmap, Gdiplus::PixelFormat format) {
    if (format == PixelFormatUndefined || Gdiplus::IsAlphaPixelFormat(format)) return false;
    if (!Gdiplus::IsIndexedPixelFormat(format)) return true;
    for (const ARGB entry : bitmap.palette)
        if ((entry >> 24) != 255) return false;
    return true;
}

Gdiplus::Status fill_section(const BitmapObject& bitmap, const DibSection& section, ARGB background) {
    const UINT width = bitmap.width;
    const Gdiplus::PixelFormat format = has_channel_masks(bitmap) ? PixelFormatUndefined : bitmap.layout();
    std::unique_ptr<ARGB[]> line;
    if (format != PixelFormat24bppRGB && format != PixelFormat32bppRGB && format != PixelFormat32bppARGB) {
        line.reset(new (std::nothrow) ARGB[width]);
        if (!line) return Gdiplus::OutOfMemory;
    }
    const bool opaque_pixels = pixels_opaque(bitmap, format);
    for (UINT y = 0; y < bitmap.height; ++y) {
        const BYTE* src = bitmap.row(y);
        BYTE* dst = section.row(y);
        switch (format) {
            case PixelFormat24bppRGB:
                copy_rgb24_row(src, dst, width);
                break;
            case PixelFormat32bppRGB:
                copy_rgb32_row(src, dst, width);
                break;
            case PixelFormat32bppARGB:
                compose_row(src, dst, width, background);
                break;
            default:
                read_row_argb(bitmap, y, line.get());
                // ARGB values in memory are blue, green, red, alpha on every platform the stand-in serves.
                // Opaque pixels cover any background: they are the section's as they are.
                if (opaque_pixels)
                    std::memcpy(dst, line.get(), std::size_t(width) * sizeof(ARGB));
                else
                    compose_row(reinterpret_cast<const BYTE*>(line.get()), dst, width, background);
                break;
        }
    }
    return Gdiplus::Ok;
}

// The section pixels become the bits of a new section; the bitmap keeps only its source.
HBITMAP hand_over_section_pixels(BitmapObject& bitmap, const BITMAPINFO& info) {
    DibSection* section = nullptr;
    bitmap.hand_over_section_pixels([&](LargeBlock& block) {
        section = create_dib_section_over(&info, block);
        return section != nullptr;
    });
    return section;
}

// A decoded page of straight ARGB rows (a GIF's composed screen) becomes the section's bits: composed over
// the background in its own rows, which are put bottom-up, two rows at a time through one row aside, so
// that the page and its section are never held at once. The bitmap decodes its file again if read later.
// Null, and the bitmap as it was, when they can't be handed over.
HBITMAP hand_over_composed_pixels(BitmapObject& bitmap, const BITMAPINFO& info, ARGB background) {
    const std::size_t row_bytes = std::size_t(bitmap.width) * sizeof(ARGB);
    std::unique_ptr<BYTE[]> aside(new (std::nothrow) BYTE[row_bytes]);
    if (!aside) return nullptr;
    DibSection* section = nullptr;
    bitmap.hand_over_own_pixels([&](LargeBlock& block) {
        section = create_dib_section_over(&info, block);
        return section != nullptr;
    });
    if (!section) return nullptr;
    // The block's first row is the page's top one, which is the section's last.
    const UINT height = bitmap.height;
    for (UINT top = 0, bottom = height - 1; top <= bottom; ++top, --bottom) {
        BYTE* top_row = section->bits + std::size_t(top) * row_bytes;
        BYTE* bottom_row = section->bits + std::size_t(bottom) * row_bytes;
        // The top row goes aside composed, the bottom one is composed straight into the top one's place.
        compose_row(top_row, aside.get(), bitmap.width, background);
        if (bottom != top) compose_row(bottom_row, top_row, bitmap.width, background);
        std::memcpy(bottom_row, aside.get(), row_bytes);
        if (bottom == 0) break;
    }
    return section;
}

}  // namespace
}  // namespace vcplatform

namespace Gdiplus::DllExports {

GpStatus WINGDIPAPI GdipCreateHBITMAPFromBitmap(GpBitmap* handle, HBITMAP* result, ARGB background) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!result) return InvalidParameter;
    *result = nullptr;
    // The test build may ask for a section that can't be used; the shipped build never does.
    const vcplatform::test_build::SectionFault fault = vcplatform::test_build::rendered_section_fault();
    if (fault == vcplatform::test_build::SectionFault::not_made) return OutOfMemory;
    vcplatform::BitmapObject* bitmap = vcplatform::as_bitmap(handle);
    if (!bitmap || bitmap->width == 0 || bitmap->height == 0) return InvalidParameter;
    if (!bitmap->has_pixels()) return InvalidParameter;
    if (bitmap->width > 0x7fffffffu || bitmap->height > 0x7fffffffu) return InvalidParameter;
    const Status restored = vcplatform::status_of(bitmap->restore());
    if (restored != Ok) return restored;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(bitmap->shown_width());
    info.bmiHeader.biHeight = static_cast<LONG>(bitmap->shown_height());  // positive: bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    // Section pixels of an opaque page are the section already, whatever the background: they become
    // its bits, and the bitmap decodes its file again if it is read later.
    if (bitmap->has_section_pixels() && !bitmap->turn_pending() && bitmap->source()) {
        HBITMAP handed = vcplatform::hand_over_section_pixels(*bitmap, info);
        if (!handed) return OutOfMemory;
        vcplatform::as_dib_section(handed)->description_fault = fault;
        *result = handed;
        return Ok;
    }
    if (bitmap->place() == vcplatform::PixelPlace::own && bitmap->layout() == PixelFormat32bppARGB &&
        !bitmap->turn_pending() && !vcplatform::has_channel_masks(*bitmap) && bitmap->source() &&
        !bitmap->changed_since_decoding) {
        if (HBITMAP handed = vcplatform::hand_over_composed_pixels(*bitmap, info, background)) {
            vcplatform::as_dib_section(handed)->description_fault = fault;
            *result = handed;
            return Ok;
        }
    }
    const Status in_format = vcplatform::status_of(bitmap->settle_format());
    if (in_format != Ok) return in_format;
    // A turned 24-bit page, the common case, is turned straight into the section; anything else is
    // turned first.
    const bool turn_into_section =
        bitmap->turn_pending() && bitmap->layout() == PixelFormat24bppRGB && !vcplatform::has_channel_masks(*bitmap);
    if (!turn_into_section) {
        const Status settled = vcplatform::status_of(bitmap->settle_turn());
        if (settled != Ok) return settled;
    }
    // 32-bit rows have no fill bytes, and both ways of filling the section write every pixel.
    std::unique_ptr<vcplatform::DibSection> section(vcplatform::create_dib_section(&info, false));
    if (!section) return OutOfMemory;
    if (turn_into_section) {
        vcplatform::turn_rgb24_into_rgb32(*bitmap, bitmap->pending_turn(), section->row(0),
                                          -static_cast<std::ptrdiff_t>(section->row_bytes));
    } else {
        Status filled = vcplatform::fill_section(*bitmap, *section, background);
        if (filled != Ok) return filled;
    }
    section->description_fault = fault;
    *result = section.release();
    return Ok;
}

}  // namespace Gdiplus::DllExports
