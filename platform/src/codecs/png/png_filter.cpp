#include "png_filter.h"

#include <cstdint>
#include <cstring>

namespace vcplatform {
namespace {

enum Filter : BYTE { none = 0, sub = 1, up = 2, average = 3, paeth = 4 };

// Eight bytes widened to 16-bit lanes, so that the same arithmetic below serves one byte (as int) or eight.
using Lanes = std::int16_t __attribute__((vector_size(16)));
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
constexpr std::size_t lanes = 8;

inline Lanes load(const BYTE* p) {
    Bytes8 v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, Lanes);
}
inline void store(Lanes v, BYTE* p) {
    const Bytes8 bytes = __builtin_convertvector(v, Bytes8);
    std::memcpy(p, &bytes, sizeof bytes);
}

inline int select(bool take_first, int first, int second) { return take_first ? first : second; }
inline Lanes select(Lanes take_first, Lanes first, Lanes second) {
    return (take_first & first) | (~take_first & second);
}
template <class V>
V absolute(V v) {
    return select(v < 0, -v, v);
}

template <class V>
V paeth_predictor(V a, V b, V c) {
    const V p = b - c, q = a - c;
    const V pa = absolute(p), pb = absolute(q), pc = absolute(p + q);
    return select((pa <= pb) & (pa <= pc), a, select(pb <= pc, b, c));
}

// What filter F subtracts from byte x, given the bytes to its left, above it and above its left (the
// left ones zero before the first pixel).
template <Filter F, class V>
V prediction(V left, V upper, V upper_left) {
    switch (F) {
        case sub:
            return left;
        case up:
            return upper;
        case average:
            return (left + upper) >> 1;
        case paeth:
            return paeth_predictor(left, upper, upper_left);
        default:
            return left - left;
    }
}

// A filtered byte (a difference of -255 to 255, taken modulo 256) as a distance from zero, 128 and above
// counting as negative.
template <class V>
V magnitude(V difference) {
    return absolute(((difference + 128) & 255) - 128);
}

struct Scores {
    std::uint64_t of[5] = {};
};

// The bytes [begin, end) of a row, scored for all five filters one lane at a time; byte i reads i - bpp.
void score_bytes(const BYTE* row, const BYTE* above, std::size_t begin, std::size_t end, std::size_t bpp, Scores& s) {
    for (std::size_t i = begin; i < end; ++i) {
        const int x = row[i], a = i >= bpp ? row[i - bpp] : 0, b = above[i], c = i >= bpp ? above[i - bpp] : 0;
        s.of[none] += static_cast<std::uint64_t>(magnitude(x));
        s.of[sub] += static_cast<std::uint64_t>(magnitude(x - prediction<sub>(a, b, c)));
        s.of[up] += static_cast<std::uint64_t>(magnitude(x - prediction<up>(a, b, c)));
        s.of[average] += static_cast<std::uint64_t>(magnitude(x - prediction<average>(a, b, c)));
        s.of[paeth] += static_cast<std::uint64_t>(magnitude(x - prediction<paeth>(a, b, c)));
    }
}

Scores score_filters(const BYTE* row, const BYTE* above, std::size_t row_bytes, std::size_t bpp) {
    Scores s;
    const std::size_t lead = bpp < row_bytes ? bpp : row_bytes;
    score_bytes(row, above, 0, lead, bpp, s);
    std::size_t i = lead;
    // A lane gains at most 128 a step, so 16-bit sums are emptied every 255 steps.
    constexpr std::size_t steps = 255;
    while (row_bytes - i >= lanes) {
        Lanes sums[5] = {};
        for (std::size_t n = 0; n < steps && row_bytes - i >= lanes; ++n, i += lanes) {
            const Lanes x = load(row + i), a = load(row + i - bpp), b = load(above + i), c = load(above + i - bpp);
            sums[none] += magnitude(x);
            sums[sub] += magnitude(x - prediction<sub>(a, b, c));
            sums[up] += magnitude(x - prediction<up>(a, b, c));
            sums[average] += magnitude(x - prediction<average>(a, b, c));
            sums[paeth] += magnitude(x - prediction<paeth>(a, b, c));
        }
        for (int f = none; f <= paeth; ++f)
            for (std::size_t k = 0; k < lanes; ++k) s.of[f] += static_cast<std::uint16_t>(sums[f][k]);
    }
    score_bytes(row, above, i, row_bytes, bpp, s);
    return s;
}

template <Filter F>
void apply(const BYTE* row, const BYTE* above, std::size_t row_bytes, std::size_t bpp, BYTE* to) {
    const std::size_t lead = bpp < row_bytes ? bpp : row_bytes;
    std::size_t i = 0;
    for (; i < lead; ++i) to[i] = static_cast<BYTE>(row[i] - prediction<F>(0, int(above[i]), 0));
    for (; row_bytes - i >= lanes; i += lanes) {
        const Lanes x = load(row + i), a = load(row + i - bpp), b = load(above + i), c = load(above + i - bpp);
        store(x - prediction<F>(a, b, c), to + i);
    }
    for (; i < row_bytes; ++i)
        to[i] = static_cast<BYTE>(row[i] - prediction<F>(int(row[i - bpp]), int(above[i]), int(above[i - bpp])));
}

// The lowest scoring filter of none to `last`, and the row filtered with it.
void filter_with_best(const BYTE* row, const BYTE* above, std::size_t row_bytes, std::size_t bpp, Filter last,
                      BYTE* out) {
    const Scores scores = score_filters(row, above, row_bytes, bpp);
    Filter best = none;
    for (int f = sub; f <= last; ++f)
        if (scores.of[f] < scores.of[best]) best = static_cast<Filter>(f);
    out[0] = best;
    switch (best) {
        case none:
            return apply<none>(row, above, row_bytes, bpp, out + 1);
        case sub:
            return apply<sub>(row, above, row_bytes, bpp, out + 1);
        case up:
            return apply<up>(row, above, row_bytes, bpp, out + 1);
        case average:
            return apply<average>(row, above, row_bytes, bpp, out + 1);
        case paeth:
            return apply<paeth>(row, above, row_bytes, bpp, out + 1);
    }
}

}  // namespace

void filter_png_row(const BYTE* row, const BYTE* above, std::size_t row_bytes, std::size_t bpp, BYTE* out) {
    filter_with_best(row, above, row_bytes, bpp, paeth, out);
}

// The row stands in for the one above: the scores and filters that would read it are not the ones chosen.
void filter_png_row_alone(const BYTE* row, std::size_t row_bytes, std::size_t bpp, BYTE* out) {
    filter_with_best(row, row, row_bytes, bpp, sub, out);
}

}  // namespace vcplatform
