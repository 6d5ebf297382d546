// Scaling with a prefilter, for shrinks: each destination pixel is the mean of every source pixel within
// reach of a triangle centred on it, the triangle widened by the shrink (and never narrower than one
// source pixel each side), so that a thin stroke is averaged into the pixels it crosses instead of falling
// between two sample points. Both axes are filtered apart, the columns of each row first and then across.
// Positions are worked out in double precision from the draw's own geometry, so a source of any width or
// height scales the same way, and every destination row is made on its own from the same weights: the
// rows come out the same whichever thread makes them and however the draw is split.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vcplatform {

// The source pixels and 14-bit weights that make each destination pixel along one axis.
class FilterTaps {
public:
    // count destination pixels whose centres lie at source coordinates first_centre + i * step (signed: a
    // negative step mirrors), over a source extent pixels long. False when memory runs out.
    bool plan(int extent, double first_centre, double step, int count);

    int count() const { return count_; }
    int extent() const { return extent_; }
    // Taps per destination pixel, the same for all, even; a pixel's unused taps have weight 0.
    int taps() const { return taps_; }
    // The source pixel of destination pixel i's first tap; the rest follow it one by one.
    int first(int i) const { return first_[static_cast<std::size_t>(i)]; }
    const std::int16_t* weights(int i) const { return weights_.get() + static_cast<std::size_t>(i) * taps_; }
    // The source pixels any tap reaches, [lowest, highest].
    int lowest() const { return lowest_; }
    int highest() const { return highest_; }

private:
    int count_ = 0;
    int extent_ = 0;
    int taps_ = 0;
    int lowest_ = 0;
    int highest_ = 0;
    std::unique_ptr<int[]> first_;
    std::unique_ptr<std::int16_t[]> weights_;
};

// A whole draw: the taps of both axes over a source of 3- or 4-byte pixels, written as opaque 32-bit pixels
// (the fourth source byte, if any, is filtered with the rest and then replaced by full alpha).
class PrefilteredScale {
public:
    // Columns as in FilterTaps::plan over source_width, rows over source_height.
    bool plan(int source_width, int source_height, int bytes_per_pixel, double first_x, double step_x, int columns,
              double first_y, double step_y, int rows);

    // 16-bit words of scratch one row needs; the calling thread's own.
    std::size_t scratch_words() const { return scratch_words_; }

    // Destination row `row` (0 for the first planned) from the source whose row y starts at
    // top_row + y * stride.
    // False when memory ran out.
    bool row(int row, const std::uint8_t* top_row, std::ptrdiff_t stride, std::int16_t* scratch,
             std::uint32_t* out) const;

    // Source rows a destination row reads, for sizing how much work a band is.
    int rows_per_row() const { return rows_.taps(); }
    int columns_read() const { return columns_.highest() - columns_.lowest() + 1; }

private:
    FilterTaps columns_;
    FilterTaps rows_;
    int bytes_per_pixel_ = 3;
    std::size_t scratch_words_ = 0;
    std::unique_ptr<std::uint32_t[]> column_pairs_;  // each pair of column weights as madd takes them
    std::unique_ptr<std::uint32_t[]> column_lanes_;  // the same for two pixels at once
    std::unique_ptr<int[]> column_firsts_;           // counted from the first column read
};

}  // namespace vcplatform
