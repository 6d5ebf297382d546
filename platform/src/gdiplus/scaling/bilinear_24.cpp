#include "bilinear_24.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "bilinear_24_passes.h"

namespace vcplatform {
namespace {

// Source columns per destination pixel beyond which pixman's pixel-by-pixel fetch costs less than a
// vertical pass over every column (about 25 ns a pixel against a few tenths of a nanosecond a column).
constexpr std::int64_t steepest_shrink = 32;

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
    bilinear::pass_forms.chosen().vertical(upper + 3 * static_cast<std::size_t>(first),
                                           lower + 3 * static_cast<std::size_t>(first), weight_y,
                                           3 * static_cast<std::size_t>(last - first + 1), real);
    // The columns beyond either edge repeat the edge, as pixman pads them.
    if (first_column_ < 0) std::memcpy(scratch, real, 3 * sizeof(std::uint16_t));
    const std::size_t end = 3 * static_cast<std::size_t>(last_column_ - first_column_ + 1);
    if (last_column_ == source_width_) std::memcpy(scratch + end - 3, scratch + end - 6, 3 * sizeof(std::uint16_t));
    std::memset(scratch + end, 0, 4 * sizeof(std::uint16_t));
    bilinear::pass_forms.chosen().horizontal(scratch, offsets_.get(), weights_.get(), count_, out);
}

}  // namespace vcplatform
