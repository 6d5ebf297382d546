#include "bilinear_24.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace vcplatform {
namespace {

// Source columns per destination pixel beyond which pixman's pixel-by-pixel fetch costs less than a
// vertical pass over every column (about 25 ns a pixel against a few tenths of a nanosecond a column).
constexpr std::int64_t steepest_shrink = 32;

// Vertical pass: each byte of the upper row weighted 128 - weight_y, of the lower row weight_y, kept whole
// in 16 bits (at most 255 * 128). Written as upper * 128 + (lower - upper) * weight_y, which stays in 16
// bits at every step.
void vertical_scalar(const std::uint8_t* upper, const std::uint8_t* lower, int weight_y, std::size_t bytes,
                     std::uint16_t* out) {
    for (std::size_t k = 0; k < bytes; ++k)
        out[k] = static_cast<std::uint16_t>((upper[k] << 7) + (lower[k] - upper[k]) * weight_y);
}

// Horizontal pass: each channel of the left and right columns weighted 128 - weight_x and weight_x, the
// sum shifted down by the fourteen bits of both weights, as pixman truncates it.
void horizontal_scalar(const std::uint16_t* columns, const std::uint32_t* offsets, const std::uint32_t* weights,
                       int count, std::uint32_t* out) {
    for (int i = 0; i < count; ++i) {
        const std::uint16_t* p = columns + offsets[i];
        const std::uint32_t left = weights[i] & 0xffff, right = weights[i] >> 16;
        std::uint32_t pixel = 0xff000000u;
        for (int c = 0; c < 3; ++c) pixel |= ((p[c] * left + p[c + 3] * right) >> 14) << (8 * c);
        out[i] = pixel;
    }
}

#if defined(__SSE2__)

void vertical_sse2(const std::uint8_t* upper, const std::uint8_t* lower, int weight_y, std::size_t bytes,
                   std::uint16_t* out) {
    const __m128i zero = _mm_setzero_si128(), weight = _mm_set1_epi16(static_cast<short>(weight_y));
    std::size_t k = 0;
    for (; k + 16 <= bytes; k += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + k));
        const __m128i a_low = _mm_unpacklo_epi8(a, zero), a_high = _mm_unpackhi_epi8(a, zero);
        const __m128i b_low = _mm_unpacklo_epi8(b, zero), b_high = _mm_unpackhi_epi8(b, zero);
        const __m128i low =
            _mm_add_epi16(_mm_slli_epi16(a_low, 7), _mm_mullo_epi16(_mm_sub_epi16(b_low, a_low), weight));
        const __m128i high =
            _mm_add_epi16(_mm_slli_epi16(a_high, 7), _mm_mullo_epi16(_mm_sub_epi16(b_high, a_high), weight));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 8), high);
    }
    vertical_scalar(upper + k, lower + k, weight_y, bytes - k, out + k);
}

__attribute__((target("avx2"))) void vertical_avx2(const std::uint8_t* upper, const std::uint8_t* lower, int weight_y,
                                                   std::size_t bytes, std::uint16_t* out) {
    const __m256i weight = _mm256_set1_epi16(static_cast<short>(weight_y));
    std::size_t k = 0;
    for (; k + 32 <= bytes; k += 32) {
        for (std::size_t half = 0; half < 32; half += 16) {
            const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + k + half)));
            const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + k + half)));
            const __m256i v =
                _mm256_add_epi16(_mm256_slli_epi16(a, 7), _mm256_mullo_epi16(_mm256_sub_epi16(b, a), weight));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k + half), v);
        }
    }
    vertical_sse2(upper + k, lower + k, weight_y, bytes - k, out + k);
}

// One pixel's three channels (and a fourth lane of no meaning) as 32-bit sums shifted down.
inline __m128i horizontal_pixel(const std::uint16_t* p, std::uint32_t weights) {
    const __m128i left = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    const __m128i right = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 3));
    const __m128i sums = _mm_madd_epi16(_mm_unpacklo_epi16(left, right), _mm_set1_epi32(static_cast<int>(weights)));
    return _mm_srli_epi32(sums, 14);
}

void horizontal_sse2(const std::uint16_t* columns, const std::uint32_t* offsets, const std::uint32_t* weights,
                     int count, std::uint32_t* out) {
    // Every lane is at most 255 before packing, so packing saturates nothing; the fourth becomes alpha.
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i first = _mm_packs_epi32(horizontal_pixel(columns + offsets[i], weights[i]),
                                              horizontal_pixel(columns + offsets[i + 1], weights[i + 1]));
        const __m128i second = _mm_packs_epi32(horizontal_pixel(columns + offsets[i + 2], weights[i + 2]),
                                               horizontal_pixel(columns + offsets[i + 3], weights[i + 3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_packus_epi16(first, second), alpha));
    }
    horizontal_scalar(columns, offsets + i, weights + i, count - i, out + i);
}

#endif

using VerticalPass = void (*)(const std::uint8_t*, const std::uint8_t*, int, std::size_t, std::uint16_t*);
using HorizontalPass = void (*)(const std::uint16_t*, const std::uint32_t*, const std::uint32_t*, int, std::uint32_t*);

struct Passes {
    VerticalPass vertical = vertical_scalar;
    HorizontalPass horizontal = horizontal_scalar;
    Passes() {
#if defined(__SSE2__)
        vertical = __builtin_cpu_supports("avx2") ? vertical_avx2 : vertical_sse2;
        horizontal = horizontal_sse2;
#endif
    }
};

const Passes& passes() {
    static const Passes chosen;
    return chosen;
}

}  // namespace

bool Bilinear24Columns::plan(int source_width, std::int64_t first_x, std::int64_t step, int count) {
    if (source_width <= 0 || count <= 0) return false;
    // pixman steps from point to point in 32 bits; beyond half that range the sums may not match its own.
    const std::int64_t last_x = first_x + step * (count - 1);
    const std::int64_t limit = std::int64_t(1) << 30;
    if (std::min(first_x, last_x) < -limit || std::max(first_x, last_x) > limit) return false;
    auto column = [source_width](std::int64_t x) {
        return static_cast<int>(std::clamp<std::int64_t>(x >> 16, -1, source_width - 1));
    };
    // The vertical pass covers every source column between the first and the last sample; a shrink so
    // steep that most of them go unused is left to pixman, which fetches only the four pixels it needs.
    const std::int64_t span = column(std::max(first_x, last_x)) - column(std::min(first_x, last_x));
    if (span > steepest_shrink * std::int64_t(count) + 64) return false;
    offsets_.reset(new (std::nothrow) std::uint32_t[count]);
    weights_.reset(new (std::nothrow) std::uint32_t[count]);
    if (!offsets_ || !weights_) return false;
    source_width_ = source_width;
    count_ = count;
    first_column_ = column(std::min(first_x, last_x));
    last_column_ = column(std::max(first_x, last_x)) + 1;
    // Four more words, read (and given no weight) by the last pixel's SIMD load.
    scratch_words_ = 3 * static_cast<std::size_t>(last_column_ - first_column_ + 1) + 4;
    for (int i = 0; i < count; ++i) {
        const std::int64_t x = first_x + step * i;
        const auto weight = static_cast<std::uint32_t>((x >> 9) & 0x7f);
        offsets_[i] = 3 * static_cast<std::uint32_t>(column(x) - first_column_);
        weights_[i] = (128 - weight) | (weight << 16);
    }
    return true;
}

void Bilinear24Columns::row(const std::uint8_t* upper, const std::uint8_t* lower, int weight_y, std::uint16_t* scratch,
                            std::uint32_t* out) const {
    const int first = std::max(first_column_, 0), last = std::min(last_column_, source_width_ - 1);
    std::uint16_t* real = scratch + 3 * (first - first_column_);
    passes().vertical(upper + 3 * static_cast<std::size_t>(first), lower + 3 * static_cast<std::size_t>(first),
                      weight_y, 3 * static_cast<std::size_t>(last - first + 1), real);
    // The columns beyond either edge repeat the edge, as pixman pads them.
    if (first_column_ < 0) std::memcpy(scratch, real, 3 * sizeof(std::uint16_t));
    const std::size_t end = 3 * static_cast<std::size_t>(last_column_ - first_column_ + 1);
    if (last_column_ == source_width_) std::memcpy(scratch + end - 3, scratch + end - 6, 3 * sizeof(std::uint16_t));
    std::memset(scratch + end, 0, 4 * sizeof(std::uint16_t));
    passes().horizontal(scratch, offsets_.get(), weights_.get(), count_, out);
}

}  // namespace vcplatform
