// Bilinear scaling from 24-bit pixels (blue, green, red bytes) to opaque 32-bit ones, with the arithmetic
// pixman uses for it: 16.16 sample points, 7-bit weights, padded edges, each channel the truncated sum of
// the four weighted pixels. pixman has no fast path for a 24-bit source, so it fetches and blends one
// pixel at a time; these rows do the same sums with SIMD, a vertical pass over the source columns a row
// needs, then a horizontal one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vcplatform {

// Where each destination pixel of a row samples: the same for every row of a draw, so made once.
class Bilinear24Columns {
public:
    // A row of count pixels whose first sample point is first_x (16.16, already shifted by the half-pixel
    // as pixman does before it splits a point into a column and a weight) and each next one step further,
    // over a source width pixels wide. False when it can't be had, when the points run out of range, or when
    // they spread so thinly over the source that pixman's own sampling costs less.
    bool plan(int source_width, std::int64_t first_x, std::int64_t step, int count);

    // 16-bit words of scratch that one row needs.
    std::size_t scratch_words() const { return scratch_words_; }

    // One destination row from the source rows above and below the sample points, weight_y (0..127) of
    // the way to the lower one. scratch holds scratch_words() words and is the calling thread's own.
    void row(const std::uint8_t* upper, const std::uint8_t* lower, int weight_y, std::uint16_t* scratch,
             std::uint32_t* out) const;

private:
    int source_width_ = 0;
    int count_ = 0;
    int first_column_ = 0;  // of the scratch: may be -1, a copy of column 0
    int last_column_ = 0;   // may be source_width_, a copy of the last column
    std::size_t scratch_words_ = 0;
    std::unique_ptr<std::uint32_t[]> offsets_;  // word offset of each pixel's left column in the scratch
    std::unique_ptr<std::uint32_t[]> weights_;  // (128 - weight_x) | weight_x << 16
};

}  // namespace vcplatform
