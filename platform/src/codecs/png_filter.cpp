/*
 * Filters one PNG row with whichever of the five filter types gives the smallest sum of absolute
 * filtered bytes, a cheap guess at what deflates best. A first pass scores every filter without
 * storing its output, and a second writes the row with the winner. No state is kept between calls,
 * so the caller supplies the unfiltered row above, all zeros for the top row.
 */
#include "png_filter.h"

#include <cstdint>
#include <cstdlib>

namespace vcplatform {
namespace {

// The values are written to the file as filter type bytes and also index the scores, so they must
// stay as they are.
enum Filter : BYTE { none = 0, sub = 1, up = 2, average = 3, paeth = 4 };

// A filtered byte's distance from zero, 128 and above counting as negative.
inline unsigned magnitude(unsigned v) {
    // Widening to int before abs lets -128 become 128; a byte of 200 reads as -56 and counts 56.
    return static_cast<unsigned>(std::abs(static_cast<int>(static_cast<std::int8_t>(v))));
}

// Distances from a + b - c to each neighbour, without forming that sum. With a = 10, b = 20, c =
// 12 they are 8, 2 and 6, so b is taken. Ties must go to a, then b, as a decoder repeats this
// choice.
inline unsigned paeth_predictor(unsigned a, unsigned b, unsigned c) {
    const int p = static_cast<int>(b) - static_cast<int>(c);
    const int q = static_cast<int>(a) - static_cast<int>(c);
    const int pa = std::abs(p), pb = std::abs(q), pc = std::abs(p + q);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc) ? b : c;
}

// The filtered byte at i of a row, for one filter; left and upper_left are zero before the first pixel.
inline BYTE filtered(Filter filter, unsigned x, unsigned left, unsigned upper, unsigned upper_left) {
    switch (filter) {
        case sub:
            return static_cast<BYTE>(x - left);
        case up:
            return static_cast<BYTE>(x - upper);
        case average:
            return static_cast<BYTE>(x - (left + upper) / 2);
        case paeth:
            return static_cast<BYTE>(x - paeth_predictor(left, upper, upper_left));
        default:
            return static_cast<BYTE>(x);
    }
}

// The scores of all five filters in one pass over the row. Sums stay in 64 bits, so no row overflows them.
void score_filters(const BYTE* row, const BYTE* above, std::size_t row_bytes, std::size_t bpp,
                   std::uint64_t (&scores)[5]) {
    std::uint64_t s_none = 0, s_sub = 0, s_up = 0, s_average = 0, s_paeth = 0;
    const std::size_t lead = bpp < row_bytes ? bpp : row_bytes;
    // The first pixel has no left neighbours: sub leaves x unchanged, and paeth always predicts b,
    // as up does.
    for (std::size_t i = 0; i < lead; ++i) {
        const unsigned x = row[i], b = above[i];
        s_none += magnitude(x);
        s_sub += magnitude(x);
        s_up += magnitude(static_cast<BYTE>(x - b));
        s_average += magnitude(static_cast<BYTE>(x - b / 2));
        s_paeth += magnitude(static_cast<BYTE>(x - b));
    }
    for (std::size_t i = lead; i < row_bytes; ++i) {
        const unsigned x = row[i], a = row[i - bpp], b = above[i], c = above[i - bpp];
        s_none += magnitude(x);
        s_sub += magnitude(static_cast<BYTE>(x - a));
        s_up += magnitude(static_cast<BYTE>(x - b));
        s_average += magnitude(static_cast<BYTE>(x - (a + b) / 2));
        s_paeth += magnitude(static_cast<BYTE>(x - paeth_predictor(a, b, c)));
    }
    scores[none] = s_none;
    scores[sub] = s_sub;
    scores[up] = s_up;
    scores[average] = s_average;
    scores[paeth] = s_paeth;
}

// Neighbours are read from the unfiltered row, so the output must not overlap it.
template <Filter F>
void apply(const BYTE* row, const BYTE* above, std::size_t row_bytes, std::size_t bpp, BYTE* to) {
    const std::size_t lead = bpp < row_bytes ? bpp : row_bytes;
    for (std::size_t i = 0; i < lead; ++i) to[i] = filtered(F, row[i], 0, above[i], 0);
    for (std::size_t i = lead; i < row_bytes; ++i) to[i] = filtered(F, row[i], row[i - bpp], above[i], above[i - bpp]);
}

}  // namespace

// Needs row_bytes + 1 bytes at out.
void filter_png_row(const BYTE* row, const BYTE* above, std::size_t row_bytes, std::size_t bpp, BYTE* out) {
    std::uint64_t scores[5];
    score_filters(row, above, row_bytes, bpp, scores);
    Filter best = none;
    // Strictly less, so a tie keeps the lower-numbered filter: an all-zero row under zeros stays
    // with none.
    for (int f = sub; f <= paeth; ++f)
        if (scores[f] < scores[best]) best = static_cast<Filter>(f);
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

}  // namespace vcplatform
