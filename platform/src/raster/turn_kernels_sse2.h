// The turn's kernels in SSE2 registers: four pixels a register, a square of four transposed in four.
// Included by turn_kernels.h alone, where the compiler targets SSE2.
#pragma once

#include <emmintrin.h>

namespace vcplatform::turn_kernels {
namespace sse2 {

// Four 3-byte pixels as four opaque 32-bit ones. Each half of the register takes two pixels (bytes 0 to
// 5, and bytes 6 to 11 moved down), and the second pixel of each half moves up one byte. Reads 16 bytes
// from from.
inline __m128i widen_four(const BYTE* from) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i pairs = _mm_unpacklo_epi64(bytes, _mm_srli_si128(bytes, 6));
    const __m128i first = _mm_and_si128(pairs, _mm_set1_epi64x(0x0000000000ffffff));
    const __m128i second = _mm_and_si128(_mm_slli_epi64(pairs, 8), _mm_set1_epi64x(0x00ffffff00000000));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    return _mm_or_si128(_mm_or_si128(first, second), opaque);
}

// The reverse: four 32-bit pixels as twelve bytes at the bottom of the register, their fourth bytes
// dropped. The top four bytes are zero.
inline __m128i narrow_four(__m128i pixels) {
    const __m128i first = _mm_and_si128(pixels, _mm_set1_epi64x(0x0000000000ffffff));
    const __m128i second = _mm_srli_epi64(_mm_and_si128(pixels, _mm_set1_epi64x(0x00ffffff00000000)), 8);
    const __m128i pairs = _mm_or_si128(first, second);  // six bytes at the bottom of each half
    return _mm_or_si128(_mm_move_epi64(pairs), _mm_slli_si128(_mm_srli_si128(pairs, 8), 6));
}

inline __m128i reversed(__m128i pixels) { return _mm_shuffle_epi32(pixels, _MM_SHUFFLE(0, 1, 2, 3)); }

// Four source pixels as four 32-bit lanes.
template <std::size_t S>
inline __m128i load_four(const BYTE* from) {
    if constexpr (S == 3)
        return widen_four(from);
    else
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}

// Four 32-bit lanes stored as four target pixels of T bytes from to. Streamed stores go around the cache;
// they need 16-byte alignment, which streaming geometry gives.
template <std::size_t T, bool Stream>
inline void store_four(BYTE* to, __m128i pixels) {
    if constexpr (T == 3) {
        const __m128i packed = narrow_four(pixels);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), packed);
        const auto last = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(packed, 8)));
        std::memcpy(to + 8, &last, sizeof last);
    } else if constexpr (Stream) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(to), pixels);
    } else {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), pixels);
    }
}

// Four source rows of four pixels, transposed so that each source column is one register, and each
// column stored as four pixels along its target row (backwards where the row runs against memory).
template <std::size_t S, std::size_t T, bool Stream>
void square_of_four(const TurnSpot& spot) {
    // Where the target rows run against memory, the source rows are taken bottom first, so that each
    // column comes out of the transposition already reversed.
    const bool backwards = spot.step_y < 0;
    const BYTE* first = backwards ? spot.from + 3 * spot.source_stride : spot.from;
    const std::ptrdiff_t down = backwards ? -spot.source_stride : spot.source_stride;
    const __m128i r0 = load_four<S>(first), r1 = load_four<S>(first + down);
    const __m128i r2 = load_four<S>(first + 2 * down), r3 = load_four<S>(first + 3 * down);
    const __m128i low01 = _mm_unpacklo_epi32(r0, r1), low23 = _mm_unpacklo_epi32(r2, r3);
    const __m128i high01 = _mm_unpackhi_epi32(r0, r1), high23 = _mm_unpackhi_epi32(r2, r3);
    BYTE* run = backwards ? spot.to + 3 * spot.step_y : spot.to;
    store_four<T, Stream>(run, _mm_unpacklo_epi64(low01, low23));
    store_four<T, Stream>(run + spot.step_x, _mm_unpackhi_epi64(low01, low23));
    store_four<T, Stream>(run + 2 * spot.step_x, _mm_unpacklo_epi64(high01, high23));
    store_four<T, Stream>(run + 3 * spot.step_x, _mm_unpackhi_epi64(high01, high23));
}

// Four pixels along a row that keeps its axis, stored forwards or mirrored (step_x negative).
template <std::size_t S, std::size_t T>
void run_of_four(const BYTE* from, BYTE* to, std::ptrdiff_t step_x) {
    __m128i pixels = load_four<S>(from);
    if (step_x < 0) {
        pixels = reversed(pixels);
        to += 3 * step_x;
    }
    store_four<T, false>(to, pixels);
}

// Streamed stores are ordered with the ones that follow only after a fence.
inline void finish_streaming() { _mm_sfence(); }

}  // namespace sse2

struct Sse2Kernels {
    static constexpr bool has_squares = true;

    template <std::size_t S, std::size_t T, bool Stream>
    static void square_of_four(const TurnSpot& spot) {
        sse2::square_of_four<S, T, Stream>(spot);
    }

    template <std::size_t S, std::size_t T>
    static void run_of_four(const BYTE* from, BYTE* to, std::ptrdiff_t step_x) {
        sse2::run_of_four<S, T>(from, to, step_x);
    }

    static void finish_streaming() { sse2::finish_streaming(); }
};

}  // namespace vcplatform::turn_kernels
