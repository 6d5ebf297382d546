// Rotation first, then the horizontal flip, as GDI+ defines its rotate-flip types. Byte-aligned pixels
// go through one kernel per pixel size; 3 and 4-byte pixels, the pages' sizes, move four by four in
// registers. Turns that exchange the axes are cache-blocked: the source is taken in strips of columns,
// and each strip in bands of rows, so that the target rows a strip fills stay in the cache (and their
// pages in the TLB) until their lines are complete.
//
// A large picture is turned by the worker pool in bands of whole target rows: source columns where the
// axes are exchanged, source rows where they are kept. Every pixel is written by exactly one band, and
// the band a pixel falls in never changes the bytes written for it.
#include "turn_pixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "../worker_pool.h"
#include "turn_kernels.h"

namespace vcplatform {
namespace {

using namespace turn_kernels;

// Where source pixel (x, y) lands: (ox + xx * x + xy * y, oy + yx * x + yy * y) on the target. Each
// coefficient is -1, 0 or 1; the offsets are 0 or the last column or row of the target.
struct Placement {
    std::ptrdiff_t ox, oy;
    int xx, xy, yx, yy;
};

Placement placement_for(Turn type, std::ptrdiff_t w, std::ptrdiff_t h) {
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

// The least a band of the pool is handed, in pixels: below two of them a turn stays on the caller's
// thread, where the hand-off would cost more than it saves.
constexpr std::size_t band_pixels = band_size(std::size_t(1) << 17);
// Bands of source columns are whole groups of this many, so that only the picture's own right edge
// leaves a square of four narrower than four.
constexpr std::ptrdiff_t column_group = 16;

// Runs turn(begin, end) over [0, lines) in bands, each of whole groups of lines of line_pixels pixels.
template <class Turn>
void in_bands(std::ptrdiff_t lines, std::ptrdiff_t group, std::ptrdiff_t line_pixels, Turn&& turn) {
    const auto groups = static_cast<std::size_t>((lines + group - 1) / group);
    const auto group_pixels = static_cast<std::size_t>(group * std::max<std::ptrdiff_t>(line_pixels, 1));
    for_each_band(groups, (band_pixels + group_pixels - 1) / group_pixels, [&](std::size_t begin, std::size_t end) {
        turn(static_cast<std::ptrdiff_t>(begin) * group, std::min(static_cast<std::ptrdiff_t>(end) * group, lines));
    });
}

// Columns per strip: a strip's target rows (a few hundred kilobytes of lines in flight) fit the
// second-level cache, and a band's source rows and target lines fit the first.
constexpr std::ptrdiff_t strip_columns = 1024;
// Reading four 3-byte pixels takes 16 bytes: the last column a read may start at and stay in its row.
constexpr std::ptrdiff_t wide_read_margin = 6;
// A cache line, in bytes and in 32-bit pixels.
constexpr std::size_t line_bytes = 64;
constexpr std::ptrdiff_t line_pixels = 16;

// Where square kernels may start reading four S-byte pixels: every column up to this one.
template <std::size_t S>
std::ptrdiff_t last_wide_column(std::ptrdiff_t width) {
    return S == 3 ? width - wide_read_margin : width - 4;
}

// Types that keep the axes: rows go to rows, in order or mirrored, for source rows [y_begin, y_end).
template <class K, std::size_t S, std::size_t T>
void turn_keeping_axes(const Picture& source, BYTE* origin, std::ptrdiff_t step_x, std::ptrdiff_t step_y,
                       std::ptrdiff_t y_begin, std::ptrdiff_t y_end) {
    const std::ptrdiff_t w = source.width;
    constexpr auto from_pixel = static_cast<std::ptrdiff_t>(S);
    const bool in_squares = K::has_squares && (S == 3 || S == 4) && S <= T;
    const std::ptrdiff_t wide_end = in_squares ? last_wide_column<S>(w) + 1 : 0;
    for (std::ptrdiff_t y = y_begin; y < y_end; ++y) {
        const BYTE* from = source.row(static_cast<UINT>(y));
        BYTE* to = origin + y * step_y;
        if (S == T && step_x > 0) {
            std::memcpy(to, from, static_cast<std::size_t>(w) * S);
            continue;
        }
        std::ptrdiff_t x = 0;
        if constexpr ((S == 3 || S == 4) && S <= T)
            for (; x < wide_end; x += 4) K::template run_of_four<S, T>(from + x * from_pixel, to + x * step_x, step_x);
        for (; x < w; ++x) put_pixel<S, T>(to + x * step_x, from + x * from_pixel);
    }
}

// Types that exchange the axes: each source column in [x_begin, x_end) becomes a target row, written
// along the row. Where Stream is set, every target row starts on a cache line and the picture's height is
// a whole number of lines: bands of 16 source rows then fill one whole line of each target row they reach,
// and those lines are streamed to memory rather than first read into the cache only to be overwritten.
// Elsewhere bands of 4 rows keep the lines in flight few enough for the cache: with 16, a turn of 3-byte
// pixels takes twice as long.
template <class K, std::size_t S, std::size_t T, bool Stream>
void turn_exchanging_axes(const Picture& source, BYTE* origin, std::ptrdiff_t step_x, std::ptrdiff_t step_y,
                          std::ptrdiff_t x_begin, std::ptrdiff_t x_end) {
    const std::ptrdiff_t w = source.width, h = source.height, source_stride = source.row_stride();
    constexpr auto from_pixel = static_cast<std::ptrdiff_t>(S);
    constexpr bool in_squares = S == 3 || S == 4;
    const std::ptrdiff_t wide_end = in_squares ? last_wide_column<S>(w) + 1 : 0;
    const std::ptrdiff_t band_rows = Stream ? line_pixels : 4;
    for (std::ptrdiff_t strip = x_begin; strip < x_end; strip += strip_columns) {
        const std::ptrdiff_t strip_end = std::min(strip + strip_columns, x_end);
        for (std::ptrdiff_t y0 = 0; y0 < h; y0 += band_rows) {
            const std::ptrdiff_t band_end = std::min(y0 + band_rows, h);
            for (std::ptrdiff_t x = strip; x < strip_end; x += 4) {
                const std::ptrdiff_t columns = std::min<std::ptrdiff_t>(4, strip_end - x);
                for (std::ptrdiff_t y = y0; y < band_end; y += 4) {
                    const std::ptrdiff_t rows = std::min<std::ptrdiff_t>(4, band_end - y);
                    const TurnSpot spot{source.row(static_cast<UINT>(y)) + from_pixel * x, source_stride,
                                        origin + x * step_x + y * step_y, step_x, step_y};
                    if (in_squares && rows == 4 && columns == 4 && x < wide_end)
                        K::template square_of_four<S, T, Stream>(spot);
                    else
                        turn_square_exactly<S, T>(spot, columns, rows);
                }
            }
        }
    }
    if (Stream) K::finish_streaming();
}

// Every pixel of source placed as p says, S bytes each into T bytes each, by the pool in bands.
template <class K, std::size_t S, std::size_t T>
void turn_placed(const Picture& source, const Placement& p, BYTE* target_top, std::ptrdiff_t target_stride) {
    constexpr auto to_pixel = static_cast<std::ptrdiff_t>(T);
    BYTE* origin = target_top + p.oy * target_stride + p.ox * to_pixel;
    const std::ptrdiff_t step_x = p.xx * to_pixel + p.yx * target_stride;
    const std::ptrdiff_t step_y = p.xy * to_pixel + p.yy * target_stride;
    const std::ptrdiff_t w = source.width, h = source.height;
    if (p.xx != 0) {
        in_bands(h, 1, w, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            turn_keeping_axes<K, S, T>(source, origin, step_x, step_y, begin, end);
        });
        return;
    }
    const bool stream = K::has_squares && T == 4 && h % line_pixels == 0 &&
                        reinterpret_cast<std::uintptr_t>(target_top) % line_bytes == 0 &&
                        target_stride % static_cast<std::ptrdiff_t>(line_bytes) == 0;
    in_bands(w, column_group, h, [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
        if (stream)
            turn_exchanging_axes<K, S, T, true>(source, origin, step_x, step_y, begin, end);
        else
            turn_exchanging_axes<K, S, T, false>(source, origin, step_x, step_y, begin, end);
    });
}

// 1 and 4-bit pixels, one at a time on the caller's thread: indexed pictures are small and rarely turned,
// and pixels of neighbouring rows share the target's bytes.
void turn_packed(const Picture& source, const Placement& p, BYTE* target, std::ptrdiff_t target_stride) {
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

}  // namespace

void turn_rgb24_into_rgb32(const Picture& source, Turn type, BYTE* target_top, std::ptrdiff_t target_stride,
                           InstructionSet level) {
    const Placement p = placement_for(type, source.width, source.height);
    with_kernels(level,
                 [&](auto kernels) { turn_placed<decltype(kernels), 3, 4>(source, p, target_top, target_stride); });
}

void turn_pixels(const Picture& source, Turn type, BYTE* target, std::size_t target_stride, InstructionSet level) {
    const Placement p = placement_for(type, source.width, source.height);
    const auto stride = static_cast<std::ptrdiff_t>(target_stride);
    const unsigned bits = source.bits_per_pixel();
    if (bits == 1 || bits == 4) {
        turn_packed(source, p, target, stride);
        return;
    }
    with_kernels(level, [&](auto kernels) {
        using K = decltype(kernels);
        switch (bits) {
            case 8:
                turn_placed<K, 1, 1>(source, p, target, stride);
                break;
            case 16:
                turn_placed<K, 2, 2>(source, p, target, stride);
                break;
            case 24:
                turn_placed<K, 3, 3>(source, p, target, stride);
                break;
            case 32:
                turn_placed<K, 4, 4>(source, p, target, stride);
                break;
            case 48:
                turn_placed<K, 6, 6>(source, p, target, stride);
                break;
            case 64:
                turn_placed<K, 8, 8>(source, p, target, stride);
                break;
            default:
                break;
        }
    });
}

}  // namespace vcplatform
