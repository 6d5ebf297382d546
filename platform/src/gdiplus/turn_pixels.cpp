// Rotation first, then the horizontal flip, as GDI+ defines its rotate-flip types. Byte-aligned pixels
// go through one kernel per pixel size. Turns that exchange the axes are cache-blocked: the source is
// taken in strips of columns, and each strip in bands of rows, so that the target rows a strip fills
// stay in the cache (and their pages in the TLB) until their lines are complete.
#include "turn_pixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vcplatform {
namespace {

using Gdiplus::RotateFlipType;

// Where source pixel (x, y) lands: (ox + xx * x + xy * y, oy + yx * x + yy * y) on the target. Each
// coefficient is -1, 0 or 1; the offsets are 0 or the last column or row of the target.
struct Placement {
    std::ptrdiff_t ox, oy;
    int xx, xy, yx, yy;
};

Placement placement_for(RotateFlipType type, std::ptrdiff_t w, std::ptrdiff_t h) {
    switch (static_cast<int>(type)) {
        case 1:
            return {h - 1, 0, 0, -1, 1, 0};  // quarter turn clockwise
        case 2:
            return {w - 1, h - 1, -1, 0, 0, -1};  // half turn
        case 3:
            return {0, w - 1, 0, 1, -1, 0};  // quarter turn counter-clockwise
        case 4:
            return {w - 1, 0, -1, 0, 0, 1};  // mirrored left to right
        case 5:
            return {0, 0, 0, 1, 1, 0};  // transposed
        case 6:
            return {0, h - 1, 1, 0, 0, -1};  // mirrored top to bottom
        case 7:
            return {h - 1, w - 1, 0, -1, -1, 0};  // transposed across the other diagonal
        default:
            return {0, 0, 1, 0, 0, 1};
    }
}

// Columns per strip and the side of a block: a strip's target rows (a few hundred kilobytes of lines
// in flight) fit the second-level cache, and a block's source rows and target rows fit the first.
constexpr std::ptrdiff_t strip_columns = 1024;
constexpr std::ptrdiff_t block = 16;

// One pixel of B bytes. For 3-byte pixels `window` moves 4 bytes at once, starting `window_start`
// bytes before the pixel; the spare byte lands on a pixel that is written after it.
template <std::size_t B>
struct PixelMove {
    static void exact(BYTE* to, const BYTE* from) { std::memcpy(to, from, B); }
    static void window(BYTE* to, const BYTE* from, std::ptrdiff_t) { exact(to, from); }
};
template <>
struct PixelMove<3> {
    static void exact(BYTE* to, const BYTE* from) { std::memcpy(to, from, 3); }
    static void window(BYTE* to, const BYTE* from, std::ptrdiff_t window_start) {
        std::uint32_t four;
        std::memcpy(&four, from + window_start, 4);
        std::memcpy(to + window_start, &four, 4);
    }
};

// Types that keep the axes: rows go to rows, in order or mirrored. A mirrored row is written from its
// start; its first and last pixels move exactly so that no byte outside either row is touched.
template <std::size_t B>
void turn_keeping_axes(const BitmapObject& source, BYTE* origin, std::ptrdiff_t step_x, std::ptrdiff_t step_y) {
    const std::ptrdiff_t w = source.width;
    const std::size_t row_bytes = static_cast<std::size_t>(w) * B;
    constexpr auto pixel = static_cast<std::ptrdiff_t>(B);
    for (UINT y = 0; y < source.height; ++y) {
        const BYTE* from = source.row(y);
        BYTE* to = origin + static_cast<std::ptrdiff_t>(y) * step_y;
        if (step_x > 0) {
            std::memcpy(to, from, row_bytes);
            continue;
        }
        BYTE* row_start = to - (w - 1) * pixel;
        const BYTE* last = from + (w - 1) * pixel;
        PixelMove<B>::exact(row_start, last);
        for (std::ptrdiff_t i = 1; i < w - 1; ++i) PixelMove<B>::window(row_start + i * pixel, last - i * pixel, 0);
        if (w > 1) PixelMove<B>::exact(to, from);
    }
}

// Types that exchange the axes: each source column becomes a target row, written along the row.
template <std::size_t B>
void turn_exchanging_axes(const BitmapObject& source, BYTE* origin, std::ptrdiff_t step_x, std::ptrdiff_t step_y) {
    const std::ptrdiff_t w = source.width, h = source.height, source_stride = source.stride;
    constexpr auto pixel = static_cast<std::ptrdiff_t>(B);
    // Walking a target row downwards in memory the spare byte goes before the pixel, upwards after it.
    const std::ptrdiff_t window_start = step_y < 0 ? -1 : 0;
    // The source column whose window would reach outside the source's memory moves exactly.
    const std::ptrdiff_t exact_column = window_start < 0 ? 0 : w - 1;
    for (std::ptrdiff_t strip = 0; strip < w; strip += strip_columns) {
        const std::ptrdiff_t strip_end = std::min(strip + strip_columns, w);
        for (std::ptrdiff_t y0 = 0; y0 < h; y0 += block) {
            const std::ptrdiff_t y_end = std::min(y0 + block, h);
            // The last band ends the target rows: there the spare byte would land outside them.
            const bool last_band = y_end == h;
            const BYTE* band = source.row(static_cast<UINT>(y0));
            for (std::ptrdiff_t x0 = strip; x0 < strip_end; x0 += block) {
                const std::ptrdiff_t x_end = std::min(x0 + block, strip_end);
                // The band's rows are read in short pieces; asking for the next piece early hides the wait.
                for (std::ptrdiff_t y = y0; y < y_end; ++y)
                    __builtin_prefetch(band + (y - y0) * source_stride + (x0 + 2 * block) * pixel - 1);
                for (std::ptrdiff_t x = x0; x < x_end; ++x) {
                    const BYTE* from = band + x * pixel;
                    BYTE* to = origin + x * step_x + y0 * step_y;
                    if (last_band || x == exact_column) {
                        for (std::ptrdiff_t y = y0; y < y_end; ++y, from += source_stride, to += step_y)
                            PixelMove<B>::exact(to, from);
                    } else {
                        for (std::ptrdiff_t y = y0; y < y_end; ++y, from += source_stride, to += step_y)
                            PixelMove<B>::window(to, from, window_start);
                    }
                }
            }
        }
    }
}

template <std::size_t B>
void turn_bytes(const BitmapObject& source, const Placement& p, BYTE* target, std::ptrdiff_t target_stride) {
    constexpr auto pixel = static_cast<std::ptrdiff_t>(B);
    BYTE* origin = target + p.oy * target_stride + p.ox * pixel;
    const std::ptrdiff_t step_x = p.xx * pixel + p.yx * target_stride;
    const std::ptrdiff_t step_y = p.xy * pixel + p.yy * target_stride;
    if (p.xx != 0)
        turn_keeping_axes<B>(source, origin, step_x, step_y);
    else
        turn_exchanging_axes<B>(source, origin, step_x, step_y);
}

// 1 and 4-bit pixels, one at a time: indexed pictures are small and rarely turned.
void turn_packed(const BitmapObject& source, const Placement& p, BYTE* target, std::ptrdiff_t target_stride) {
    const unsigned bits = source.bits_per_pixel();
    const unsigned per_byte = 8 / bits;
    const unsigned mask = (1u << bits) - 1;
    for (UINT y = 0; y < source.height; ++y) {
        const BYTE* from = source.row(y);
        for (UINT x = 0; x < source.width; ++x) {
            const unsigned value = (from[x / per_byte] >> ((per_byte - 1 - x % per_byte) * bits)) & mask;
            const auto sx = static_cast<std::ptrdiff_t>(x), sy = static_cast<std::ptrdiff_t>(y);
            const std::ptrdiff_t tx = p.ox + p.xx * sx + p.xy * sy;
            const std::ptrdiff_t ty = p.oy + p.yx * sx + p.yy * sy;
            const unsigned shift = (per_byte - 1 - static_cast<unsigned>(tx) % per_byte) * bits;
            target[ty * target_stride + tx / static_cast<std::ptrdiff_t>(per_byte)] |=
                static_cast<BYTE>(value << shift);
        }
    }
}

inline void put_opaque(BYTE* to, const BYTE* from) {
    const std::uint32_t value = static_cast<std::uint32_t>(from[0]) | (static_cast<std::uint32_t>(from[1]) << 8) |
                                (static_cast<std::uint32_t>(from[2]) << 16) | 0xff000000u;
    std::memcpy(to, &value, sizeof value);
}

}  // namespace

void turn_rgb24_into_rgb32(const BitmapObject& source, RotateFlipType type, BYTE* target_top,
                           std::ptrdiff_t target_stride) {
    const Placement p = placement_for(type, source.width, source.height);
    BYTE* origin = target_top + p.oy * target_stride + p.ox * 4;
    const std::ptrdiff_t step_x = p.xx * 4 + p.yx * target_stride;
    const std::ptrdiff_t step_y = p.xy * 4 + p.yy * target_stride;
    const std::ptrdiff_t w = source.width, h = source.height, source_stride = source.stride;
    if (p.xx != 0) {
        for (std::ptrdiff_t y = 0; y < h; ++y) {
            const BYTE* from = source.row(static_cast<UINT>(y));
            BYTE* to = origin + y * step_y;
            for (std::ptrdiff_t x = 0; x < w; ++x) put_opaque(to + x * step_x, from + 3 * x);
        }
        return;
    }
    // Blocked as the byte turns are, a tile at a time: the tile's source rows are widened into 32-bit
    // pixels in order (a loop the compiler vectorises), then written out column by column, each column a
    // run along one target row.
    std::uint32_t tile[block][block];
    for (std::ptrdiff_t strip = 0; strip < w; strip += strip_columns) {
        const std::ptrdiff_t strip_end = std::min(strip + strip_columns, w);
        for (std::ptrdiff_t y0 = 0; y0 < h; y0 += block) {
            const std::ptrdiff_t rows = std::min(block, h - y0);
            const BYTE* band = source.row(static_cast<UINT>(y0));
            for (std::ptrdiff_t x0 = strip; x0 < strip_end; x0 += block) {
                const std::ptrdiff_t columns = std::min(block, strip_end - x0);
                for (std::ptrdiff_t r = 0; r < rows; ++r) {
                    const BYTE* from = band + r * source_stride + 3 * x0;
                    __builtin_prefetch(from + 6 * block);
                    for (std::ptrdiff_t c = 0; c < columns; ++c)
                        tile[r][c] = static_cast<std::uint32_t>(from[3 * c]) |
                                     (static_cast<std::uint32_t>(from[3 * c + 1]) << 8) |
                                     (static_cast<std::uint32_t>(from[3 * c + 2]) << 16) | 0xff000000u;
                }
                for (std::ptrdiff_t c = 0; c < columns; ++c) {
                    BYTE* to = origin + (x0 + c) * step_x + y0 * step_y;
                    for (std::ptrdiff_t r = 0; r < rows; ++r, to += step_y) std::memcpy(to, &tile[r][c], 4);
                }
            }
        }
    }
}

void turn_pixels(const BitmapObject& source, RotateFlipType type, BYTE* target, std::size_t target_stride) {
    const Placement p = placement_for(type, source.width, source.height);
    const auto stride = static_cast<std::ptrdiff_t>(target_stride);
    switch (source.bits_per_pixel()) {
        case 1:
        case 4:
            turn_packed(source, p, target, stride);
            break;
        case 8:
            turn_bytes<1>(source, p, target, stride);
            break;
        case 16:
            turn_bytes<2>(source, p, target, stride);
            break;
        case 24:
            turn_bytes<3>(source, p, target, stride);
            break;
        case 32:
            turn_bytes<4>(source, p, target, stride);
            break;
        case 48:
            turn_bytes<6>(source, p, target, stride);
            break;
        case 64:
            turn_bytes<8>(source, p, target, stride);
            break;
        default:
            break;
    }
}

}  // namespace vcplatform
