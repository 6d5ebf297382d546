// Rotation first, then the horizontal flip, as GDI+ defines its rotate-flip types. Byte-aligned pixels
// go through one kernel per pixel size; turns that exchange the axes walk the source in square tiles so
// that both source and target stay in the cache.
#include "turn_pixels.h"

#include <algorithm>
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

constexpr std::ptrdiff_t tile = 64;

template <std::size_t B>
inline void copy_pixel(BYTE* to, const BYTE* from) {
    std::memcpy(to, from, B);
}

// Types that keep the axes: rows go to rows, in order or mirrored.
template <std::size_t B>
void turn_keeping_axes(const BitmapObject& source, BYTE* origin, std::ptrdiff_t step_x, std::ptrdiff_t step_y) {
    const std::size_t row_bytes = static_cast<std::size_t>(source.width) * B;
    for (UINT y = 0; y < source.height; ++y) {
        const BYTE* from = source.row(y);
        BYTE* to = origin + static_cast<std::ptrdiff_t>(y) * step_y;
        if (step_x > 0) {
            std::memcpy(to, from, row_bytes);
            continue;
        }
        for (UINT x = 0; x < source.width; ++x, from += B, to -= B) copy_pixel<B>(to, from);
    }
}

// Types that exchange the axes: each source column becomes a target row. Within a tile the target is
// written in runs along its rows while the source rows of the tile stay cached.
template <std::size_t B>
void turn_exchanging_axes(const BitmapObject& source, BYTE* origin, std::ptrdiff_t step_x, std::ptrdiff_t step_y) {
    const std::ptrdiff_t w = source.width, h = source.height, source_stride = source.stride;
    for (std::ptrdiff_t y0 = 0; y0 < h; y0 += tile) {
        const std::ptrdiff_t y_end = std::min(y0 + tile, h);
        const BYTE* tile_rows = source.row(static_cast<UINT>(y0));
        for (std::ptrdiff_t x0 = 0; x0 < w; x0 += tile) {
            const std::ptrdiff_t x_end = std::min(x0 + tile, w);
            for (std::ptrdiff_t x = x0; x < x_end; ++x) {
                const BYTE* from = tile_rows + x * static_cast<std::ptrdiff_t>(B);
                BYTE* to = origin + x * step_x + y0 * step_y;
                for (std::ptrdiff_t y = y0; y < y_end; ++y, from += source_stride, to += step_y)
                    copy_pixel<B>(to, from);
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
            const unsigned shift_in = (per_byte - 1 - x % per_byte) * bits;
            const unsigned value = (from[x / per_byte] >> shift_in) & mask;
            const std::ptrdiff_t tx =
                p.ox + p.xx * static_cast<std::ptrdiff_t>(x) + p.xy * static_cast<std::ptrdiff_t>(y);
            const std::ptrdiff_t ty =
                p.oy + p.yx * static_cast<std::ptrdiff_t>(x) + p.yy * static_cast<std::ptrdiff_t>(y);
            const unsigned shift_out = (per_byte - 1 - static_cast<unsigned>(tx) % per_byte) * bits;
            target[ty * target_stride + tx / static_cast<std::ptrdiff_t>(per_byte)] |=
                static_cast<BYTE>(value << shift_out);
        }
    }
}

}  // namespace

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
