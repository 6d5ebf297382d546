#include "prefiltered_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "prefiltered_passes.h"

namespace vcplatform {
namespace {

constexpr int weight_bits = 14;
constexpr int weight_one = 1 << weight_bits;

// Padding words after a row of the vertical pass: the horizontal pass's last loads reach one pixel past
// the last tap.
constexpr std::size_t pad_pixels = 2;

}  // namespace

bool FilterTaps::plan(int extent, double first_centre, double step, int count) {
    if (extent <= 0 || count <= 0) return false;
    extent_ = extent;
    // The triangle reaches one source pixel either side at a magnification and widens with the shrink.
    const double scale = std::max(std::fabs(step), 1.0), support = scale;
    const auto weight = [scale](int x, double centre) {
        return std::max(0.0, 1.0 - std::fabs((x + 0.5 - centre) / scale));
    };
    // The pixels whose centres lie within the triangle's reach, less any it gives no weight at either end.
    const auto reach = [&](int i, int& low, int& high) {
        const double centre = first_centre + step * i;
        low = static_cast<int>(std::clamp(std::floor(centre - support + 0.5), 0.0, double(extent - 1)));
        high = static_cast<int>(std::clamp(std::floor(centre + support + 0.5), double(low + 1), double(extent)));
        while (high - low > 1 && weight(low, centre) == 0) ++low;
        while (high - low > 1 && weight(high - 1, centre) == 0) --high;
    };
    int widest = 1;
    for (int i = 0; i < count; ++i) {
        int low = 0, high = 0;
        reach(i, low, high);
        widest = std::max(widest, high - low);
    }
    taps_ = (widest + 1) & ~1;
    count_ = count;
    first_.reset(new (std::nothrow) int[static_cast<std::size_t>(count)]);
    weights_.reset(new (std::nothrow) std::int16_t[static_cast<std::size_t>(count) * taps_]());
    if (!first_ || !weights_) return false;
    std::vector<double> exact(static_cast<std::size_t>(taps_));
    lowest_ = extent;
    highest_ = 0;
    for (int i = 0; i < count; ++i) {
        int low = 0, high = 0;
        reach(i, low, high);
        const double centre = first_centre + step * i;
        double total = 0;
        for (int x = low; x < high; ++x) {
            exact[static_cast<std::size_t>(x - low)] = weight(x, centre);
            total += exact[static_cast<std::size_t>(x - low)];
        }
        // A centre beyond the source's last pixel centre gives that pixel alone.
        if (total <= 0) {
            std::fill(exact.begin(), exact.end(), 0.0);
            exact[0] = total = 1;
            low = std::clamp(static_cast<int>(std::floor(centre)), 0, extent - 1);
            high = low + 1;
        }
        // Whole weights that add up to exactly one, so that a flat area keeps its value: the rounding left
        // over goes to the heaviest tap.
        std::int16_t* w = weights_.get() + static_cast<std::size_t>(i) * taps_;
        int sum = 0, heaviest = 0;
        for (int x = 0; x < high - low; ++x) {
            w[x] = static_cast<std::int16_t>(std::lround(exact[static_cast<std::size_t>(x)] / total * weight_one));
            sum += w[x];
            if (w[x] > w[heaviest]) heaviest = x;
        }
        w[heaviest] = static_cast<std::int16_t>(w[heaviest] + weight_one - sum);
        // The taps run on past the pixel's own into zero weights; a pixel near the end starts earlier so
        // that they stay within the source.
        const int start = std::max(0, std::min(low, extent - taps_));
        if (start < low) {
            std::memmove(w + (low - start), w, static_cast<std::size_t>(high - low) * sizeof(std::int16_t));
            std::fill(w, w + (low - start), std::int16_t(0));
        }
        first_[static_cast<std::size_t>(i)] = start;
        lowest_ = std::min(lowest_, start);
        highest_ = std::max(highest_, std::min(start + taps_, extent) - 1);
    }
    return true;
}

bool PrefilteredScale::plan(int source_width, int source_height, int bytes_per_pixel, double first_x, double step_x,
                            int columns, double first_y, double step_y, int rows) {
    if (bytes_per_pixel != 3 && bytes_per_pixel != 4) return false;
    if (!columns_.plan(source_width, first_x, step_x, columns) || !rows_.plan(source_height, first_y, step_y, rows))
        return false;
    bytes_per_pixel_ = bytes_per_pixel;
    const int pairs = columns_.taps() / 2;
    column_pairs_.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(columns) * pairs]);
    if (!column_pairs_) return false;
    for (int i = 0; i < columns; ++i) {
        const std::int16_t* w = columns_.weights(i);
        for (int p = 0; p < pairs; ++p)
            column_pairs_[static_cast<std::size_t>(i) * pairs + p] =
                static_cast<std::uint16_t>(w[2 * p]) |
                static_cast<std::uint32_t>(static_cast<std::uint16_t>(w[2 * p + 1])) << 16;
    }
    // The same weights for two pixels at a time, each pair repeated over a 128-bit lane.
    column_lanes_.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(columns / 2) * pairs * 8]);
    if (!column_lanes_) return false;
    for (int q = 0; q < columns / 2; ++q)
        for (int p = 0; p < pairs; ++p)
            for (int k = 0; k < 8; ++k)
                column_lanes_[(static_cast<std::size_t>(q) * pairs + p) * 8 + k] =
                    column_pairs_[static_cast<std::size_t>(2 * q + k / 4) * pairs + p];
    column_firsts_.reset(new (std::nothrow) int[static_cast<std::size_t>(columns)]);
    if (!column_firsts_) return false;
    // The horizontal pass counts columns from the first one the vertical pass makes.
    for (int i = 0; i < columns; ++i)
        column_firsts_[static_cast<std::size_t>(i)] = columns_.first(i) - columns_.lowest();
    scratch_words_ = static_cast<std::size_t>(columns_read() + columns_.taps() + pad_pixels) * bytes_per_pixel_;
    return true;
}

bool PrefilteredScale::row(int row, const std::uint8_t* top_row, std::ptrdiff_t stride, std::int16_t* scratch,
                           std::uint32_t* out) const {
    const int taps = rows_.taps(), first_row = rows_.first(row);
    const std::uint8_t* sources[512];
    std::unique_ptr<const std::uint8_t*[]> many;
    const std::uint8_t** pointers = sources;
    if (taps > 512) {
        many.reset(new (std::nothrow) const std::uint8_t*[static_cast<std::size_t>(taps)]);
        if (!many) return false;
        pointers = many.get();
    }
    const std::size_t offset = static_cast<std::size_t>(columns_.lowest()) * bytes_per_pixel_;
    // Taps past a short source's last row have no weight; they read that row again.
    const int last_row = rows_.extent() - 1;
    for (int j = 0; j < taps; ++j) pointers[j] = top_row + std::min(first_row + j, last_row) * stride + offset;
    const std::size_t bytes = static_cast<std::size_t>(columns_read()) * bytes_per_pixel_;
    const prefiltered::Passes& chosen = prefiltered::pass_forms.chosen();
    chosen.vertical(pointers, rows_.weights(row), taps, 0, bytes, scratch);
    std::memset(scratch + bytes, 0, scratch_words_ * sizeof(std::int16_t) - bytes * sizeof(std::int16_t));
    chosen.horizontal(scratch, bytes_per_pixel_, column_firsts_.get(), column_pairs_.get(), column_lanes_.get(),
                      columns_.taps(), columns_.count(), out);
    return true;
}

}  // namespace vcplatform
