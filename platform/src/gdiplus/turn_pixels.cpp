// Rotation first, then the horizontal flip, as GDI+ defines its rotate-flip types. Byte-aligned pixels
// go through one kernel per pixel size. Turns that exchange the axes are cache-blocked: the source is
// taken in strips of columns, and each strip in bands of rows, so that the target rows a strip fills
// stay in the cache (and their pages in the TLB) until their lines are complete.
#include "turn_pixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The widening reads 16 bytes for four 3-byte pixels: the column a read may start at and stay in its row.
constexpr std::ptrdiff_t wide_read_columns = 6;
// A cache line, in bytes and in 32-bit pixels.
constexpr std::size_t line_bytes = 64;
constexpr std::ptrdiff_t line_pixels = 16;

// Up to four by four source pixels, from at the top left, and where the top left one lands.
struct TurnSpot {
    const BYTE* from;
    std::ptrdiff_t source_stride;
    BYTE* to;
    std::ptrdiff_t step_x, step_y;
};

void turn_square_exactly(const TurnSpot& spot, std::ptrdiff_t columns, std::ptrdiff_t rows) {
    for (std::ptrdiff_t r = 0; r < rows; ++r)
        for (std::ptrdiff_t c = 0; c < columns; ++c)
            put_opaque(spot.to + c * spot.step_x + r * spot.step_y, spot.from + r * spot.source_stride + 3 * c);
}

#if defined(__SSE2__)
// Four 3-byte pixels as four opaque 32-bit ones: pixel i starts at byte 3i, and shifting the register up
// by i bytes brings it to byte 4i. Reads 16 bytes from from.
inline __m128i widen_four(const BYTE* from) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i lane0 = _mm_and_si128(bytes, _mm_set_epi32(0, 0, 0, 0x00ffffff));
    const __m128i lane1 = _mm_and_si128(_mm_slli_si128(bytes, 1), _mm_set_epi32(0, 0, 0x00ffffff, 0));
    const __m128i lane2 = _mm_and_si128(_mm_slli_si128(bytes, 2), _mm_set_epi32(0, 0x00ffffff, 0, 0));
    const __m128i lane3 = _mm_and_si128(_mm_slli_si128(bytes, 3), _mm_set_epi32(0x00ffffff, 0, 0, 0));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    return _mm_or_si128(_mm_or_si128(lane0, lane1), _mm_or_si128(_mm_or_si128(lane2, lane3), opaque));
}

constexpr bool can_stream = true;

// Four source rows of four pixels, transposed so that each source column is one register, and each
// column stored as four pixels along its target row (backwards where the row runs against memory).
// Streamed stores go around the cache; they need 16-byte alignment, which streaming geometry gives.
template <bool Stream>
void turn_square_of_four(const TurnSpot& spot) {
    const __m128i r0 = widen_four(spot.from), r1 = widen_four(spot.from + spot.source_stride);
    const __m128i r2 = widen_four(spot.from + 2 * spot.source_stride);
    const __m128i r3 = widen_four(spot.from + 3 * spot.source_stride);
    const __m128i low01 = _mm_unpacklo_epi32(r0, r1), low23 = _mm_unpacklo_epi32(r2, r3);
    const __m128i high01 = _mm_unpackhi_epi32(r0, r1), high23 = _mm_unpackhi_epi32(r2, r3);
    __m128i columns[4] = {_mm_unpacklo_epi64(low01, low23), _mm_unpackhi_epi64(low01, low23),
                          _mm_unpacklo_epi64(high01, high23), _mm_unpackhi_epi64(high01, high23)};
    BYTE* run = spot.to;
    if (spot.step_y < 0) {
        run += 3 * spot.step_y;
        for (__m128i& column : columns) column = _mm_shuffle_epi32(column, _MM_SHUFFLE(0, 1, 2, 3));
    }
    for (int c = 0; c < 4; ++c) {
        auto* to = reinterpret_cast<__m128i*>(run + c * spot.step_x);
        if (Stream)
            _mm_stream_si128(to, columns[c]);
        else
            _mm_storeu_si128(to, columns[c]);
    }
}

// Streamed stores are ordered with the ones that follow only after a fence.
inline void finish_streaming() { _mm_sfence(); }
#else
constexpr bool can_stream = false;

template <bool>
void turn_square_of_four(const TurnSpot& spot) {
    turn_square_exactly(spot, 4, 4);
}

inline void finish_streaming() {}
#endif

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
    // In strips of columns as the byte turns are, and in each strip four rows by four columns at a time:
    // four source rows widened at once, then stored as four runs of four pixels, one on each target row.
    // Where every target row starts on a cache line, bands of 16 source rows fill one whole line of each
    // target row they reach, and those lines are streamed to memory rather than first read into the cache
    // only to be overwritten. Elsewhere bands of 4 rows keep the lines in flight few enough for the cache.
    const std::ptrdiff_t last_wide_column = w - wide_read_columns;
    const bool streaming = can_stream && h % line_pixels == 0 &&
                           reinterpret_cast<std::uintptr_t>(target_top) % line_bytes == 0 &&
                           target_stride % static_cast<std::ptrdiff_t>(line_bytes) == 0;
    const std::ptrdiff_t band_rows = streaming ? line_pixels : 4;
    for (std::ptrdiff_t strip = 0; strip < w; strip += strip_columns) {
        const std::ptrdiff_t strip_end = std::min(strip + strip_columns, w);
        for (std::ptrdiff_t y0 = 0; y0 < h; y0 += band_rows) {
            const std::ptrdiff_t band_end = std::min(y0 + band_rows, h);
            const bool whole_lines = streaming && band_end - y0 == line_pixels;
            for (std::ptrdiff_t x = strip; x < strip_end; x += 4) {
                const std::ptrdiff_t columns = std::min<std::ptrdiff_t>(4, strip_end - x);
                for (std::ptrdiff_t y = y0; y < band_end; y += 4) {
                    const std::ptrdiff_t rows = std::min<std::ptrdiff_t>(4, band_end - y);
                    const TurnSpot spot{source.row(static_cast<UINT>(y)) + 3 * x, source_stride,
                                        origin + x * step_x + y * step_y, step_x, step_y};
                    if (rows < 4 || columns < 4 || x > last_wide_column)
                        turn_square_exactly(spot, columns, rows);
                    else if (whole_lines)
                        turn_square_of_four<true>(spot);
                    else
                        turn_square_of_four<false>(spot);
                }
            }
        }
    }
    finish_streaming();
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
