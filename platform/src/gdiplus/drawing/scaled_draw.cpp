/*
 * Draws a scaled picture by cutting each band of destination rows into parts whose source windows
 * are small enough for pixman's 16.16 coordinates. The constructor fixes the part size and picks
 * the route: a plain 24-bit copy, own bilinear rows, or pixman. For the latter two, band asks
 * window_of for each part's source window and transform, then hands both to scale_24 or composite.
 * Positions stay in 64-bit fixed point until a window's origin has been subtracted, which lets
 * offsets lie beyond what pixman could hold.
 */
#include "scaled_draw.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "../scaling/bilinear_24.h"
#include "../scaling/copy_24.h"

namespace vcplatform {
namespace {

// Source pixels a window spans at most along each axis: far inside pixman's 16.16 range, and inside the
// range where the own 24-bit rows match pixman's sums.
constexpr double window_span = 8192;

// A double as pixman turns a transform's entry into 16.16: rounded to nearest.
std::int64_t to_fixed(double value) { return static_cast<std::int64_t>(std::floor(value * 65536.0 + 0.5)); }

// The source pixel of a 16.16 coordinate, rounded down.
std::int64_t pixel_of(std::int64_t fixed) { return fixed >> 16; }

}  // namespace

bool fixed_mapping(double step_x, double offset_x, double step_y, double offset_y, FixedMapping& mapping) {
    // Just under 32767, so a step still fits 16.16 after rounding. Offsets may be far larger,
    // because window_of shifts them; 1e12 * 65536 is about 6.6e16, well within 64 bits. On failure
    // the mapping is left untouched.
    const double largest = std::numeric_limits<pixman_fixed_t>::max() / 65536.0 - 1;
    if (std::fabs(step_x) > largest || std::fabs(step_y) > largest) return false;
    if (std::fabs(offset_x) > 1e12 || std::fabs(offset_y) > 1e12) return false;
    mapping = {to_fixed(step_x), to_fixed(step_y), to_fixed(offset_x), to_fixed(offset_y)};
    return true;
}

// A part of the draw: destination pixels [left, right) x [top, bottom), and the source window it reads,
// with the transform that maps the part's pixels into the window.
struct ScaledDraw::Window {
    int left, right, top, bottom;
    int column, row, columns, rows;
    pixman_transform_t transform;
};

ScaledDraw::ScaledDraw(const ImageMemory& source, const ImageMemory& target, const FixedMapping& mapping,
                       pixman_filter_t filter, const FilterParameters& parameters, int reach, const PixelBox& box)
    : source_(source),
      target_(target),
      mapping_(mapping),
      filter_(filter),
      parameters_(parameters),
      reach_(reach),
      box_(box) {
    // Destination pixels whose samples span at most 8192 source pixels: a step of 2 gives 4096, a
    // step of 0.5 gives 16384, cut to the box's extent. A step beyond 8192 still gives 1, so the
    // loops in band advance, and the 1e-6 floor avoids dividing by a zero step.
    auto per_window = [](std::int64_t scale, int extent) {
        const double step = std::max(std::fabs(static_cast<double>(scale)) / 65536.0, 1e-6);
        return static_cast<int>(std::clamp(std::floor(window_span / step), 1.0, static_cast<double>(extent)));
    };
    columns_per_window_ = per_window(mapping.scale_x, std::max(box.right - box.left, 1));
    rows_per_window_ = per_window(mapping.scale_y, std::max(box.bottom - box.top, 1));
    // 24-bit pixels have no fast path in pixman: they are scaled here, to the same bytes.
    const bool own_formats = source.format == PIXMAN_r8g8b8 && target.format == PIXMAN_a8r8g8b8;
    own_rows_ = filter == PIXMAN_FILTER_BILINEAR && own_formats;
    // At the source's own size, on whole pixels, each destination pixel is one source pixel.
    const std::int64_t first_column = mapping.offset_x >> 16, first_row = mapping.offset_y >> 16;
    // The copy does no clamping, so the whole box must map inside the source: a first column of 3
    // and a box 100 wide need a source at least 103 wide.
    own_copy_ = filter == PIXMAN_FILTER_NEAREST && own_formats && mapping.scale_x == pixman_fixed_1 &&
                mapping.scale_y == pixman_fixed_1 && (mapping.offset_x & 0xffff) == 0 &&
                (mapping.offset_y & 0xffff) == 0 && first_column >= 0 && first_row >= 0 &&
                first_column + (box.right - box.left) <= source.width &&
                first_row + (box.bottom - box.top) <= source.height;
}

bool ScaledDraw::copy_24(int top, int bottom) const {
    const auto first_column = static_cast<std::ptrdiff_t>(mapping_.offset_x >> 16);
    const auto first_row = static_cast<int>(mapping_.offset_y >> 16);
    for (int y = top; y < bottom; ++y)
        copy_24_row(source_.row(first_row + (y - box_.top)) + 3 * first_column, box_.right - box_.left,
                    reinterpret_cast<std::uint32_t*>(target_.row(y)) + box_.left);
    return true;
}

bool ScaledDraw::window_of(int left, int right, int top, int bottom, Window& window) const {
    window.left = left;
    window.right = right;
    window.top = top;
    window.bottom = bottom;
    // The source span the part's sample points cover, widened by what a sample reads around its point and
    // a pixel more for rounding, within the source.
    auto span = [this](std::int64_t scale, std::int64_t offset, int first, int last, int extent, int& low, int& count,
                       std::int64_t& shifted_offset, bool aligned) {
        // Sample points lie at pixel centres, hence the half step. With step 2, offset 0 and
        // pixels 0 to 99 they fall in source pixels 1 to 199; a reach of 1 widens that to -1 to
        // 201, clamped to the source. Taking the smaller and larger of a and b covers a negative,
        // mirroring step.
        const std::int64_t a = offset + scale * first + scale / 2, b = offset + scale * last + scale / 2;
        const std::int64_t from = std::clamp<std::int64_t>(pixel_of(std::min(a, b)) - reach_ - 1, 0, extent - 1);
        const std::int64_t to = std::clamp<std::int64_t>(pixel_of(std::max(a, b)) + reach_ + 1, 0, extent - 1);
        // Columns start on a multiple of 4, as ImageMemory::window requires. Starting at 4 instead
        // of 6 makes the window two pixels wider, since its end stays put.
        low = static_cast<int>(aligned ? from & ~std::int64_t(3) : from);
        count = static_cast<int>(to - low + 1);
        shifted_offset = offset + scale * first - (std::int64_t(low) << 16);
        // A part lying far outside the source keeps a large offset even after the shift; it is
        // refused here, before the casts below could cut it off.
        return shifted_offset > std::numeric_limits<pixman_fixed_t>::min() / 2 &&
               shifted_offset < std::numeric_limits<pixman_fixed_t>::max() / 2;
    };
    std::int64_t offset_x = 0, offset_y = 0;
    if (!span(mapping_.scale_x, mapping_.offset_x, left - box_.left, right - 1 - box_.left, source_.width,
              window.column, window.columns, offset_x, true) ||
        !span(mapping_.scale_y, mapping_.offset_y, top - box_.top, bottom - 1 - box_.top, source_.height, window.row,
              window.rows, offset_y, false))
        return false;
    pixman_transform_init_identity(&window.transform);
    window.transform.matrix[0][0] = static_cast<pixman_fixed_t>(mapping_.scale_x);
    window.transform.matrix[0][2] = static_cast<pixman_fixed_t>(offset_x);
    window.transform.matrix[1][1] = static_cast<pixman_fixed_t>(mapping_.scale_y);
    window.transform.matrix[1][2] = static_cast<pixman_fixed_t>(offset_y);
    return true;
}

// Returns false at the first part that fails, leaving the parts before it drawn.
bool ScaledDraw::band(std::size_t begin, std::size_t end) const {
    const int first = box_.top + static_cast<int>(begin), last = box_.top + static_cast<int>(end);
    if (own_copy_) return copy_24(first, last);
    for (int top = first; top < last; top += rows_per_window_) {
        const int bottom = std::min(last, top + rows_per_window_);
        for (int left = box_.left; left < box_.right; left += columns_per_window_) {
            Window window{};
            if (!window_of(left, std::min(box_.right, left + columns_per_window_), top, bottom, window)) return false;
            // A false from scale_24 is not final: composite then draws the whole window, including
            // rows already written. The 24-bit source is opaque, so drawing them twice does no
            // harm.
            if (!(own_rows_ && scale_24(window)) && !composite(window)) return false;
        }
    }
    return true;
}

bool ScaledDraw::composite(const Window& window) const {
    // Both images are made anew for this call, so setting the transform and filter affects no
    // other thread. The target image begins at window.top, which is why the destination y below is
    // 0 while x is still window.left.
    PixmanImage into = target_.rows(window.top, window.bottom);
    PixmanImage from = source_.window(window.column, window.row, window.columns, window.rows);
    if (!into || !from) return false;
    pixman_image_set_transform(from.get(), &window.transform);
    pixman_image_set_filter(from.get(), filter_, parameters_.values.get(), parameters_.count);
    // Repeats the window's edge pixels. The window already includes the filter's reach, so this
    // shows only where it was clamped at the source's own edge.
    pixman_image_set_repeat(from.get(), PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_OVER, from.get(), nullptr, into.get(), 0, 0, 0, 0, window.left, 0,
                             window.right - window.left, window.bottom - window.top);
    return true;
}

bool ScaledDraw::scale_24(const Window& window) const {
    // Positions go through pixman's own transform, from the centre of the first pixel, so that
    // they round as pixman's do. Taking off half a pixel afterwards gives the left or upper of the
    // two pixels to blend.
    pixman_vector_t first{{pixman_fixed_1 / 2, pixman_fixed_1 / 2, pixman_fixed_1}};
    Bilinear24Columns columns;
    if (!pixman_transform_point_3d(&window.transform, &first) ||
        !columns.plan(window.columns, std::int64_t(first.vector[0]) - pixman_fixed_1 / 2, mapping_.scale_x,
                      window.right - window.left))
        return false;
    std::unique_ptr<std::uint16_t[]> scratch(new (std::nothrow) std::uint16_t[columns.scratch_words()]);
    if (!scratch) return false;
    const std::ptrdiff_t column_bytes = static_cast<std::ptrdiff_t>(window.column) * 3;
    for (int y = window.top; y < window.bottom; ++y) {
        pixman_vector_t point{
            {pixman_fixed_1 / 2, pixman_int_to_fixed(y - window.top) + pixman_fixed_1 / 2, pixman_fixed_1}};
        if (!pixman_transform_point_3d(&window.transform, &point)) return false;
        const pixman_fixed_t at = point.vector[1] - pixman_fixed_1 / 2;
        // For a position of 2.75 the rows are 2 and 3 with weight 96 of 128. At -0.5 both clamp to
        // row 0, so the edge row blends with itself, matching the padding in composite.
        const int upper = std::clamp(pixman_fixed_to_int(at), 0, window.rows - 1);
        const int lower = std::clamp(pixman_fixed_to_int(at) + 1, 0, window.rows - 1);
        const int weight = (at >> 9) & 0x7f;
        auto* out = reinterpret_cast<std::uint32_t*>(target_.row(y)) + window.left;
        columns.row(source_.row(window.row + upper) + column_bytes, source_.row(window.row + lower) + column_bytes,
                    weight, scratch.get(), out);
    }
    return true;
}

}  // namespace vcplatform
