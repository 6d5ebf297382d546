/*
 * Scales opaque pixels into destination rows, a band at a time. The constructor settles once, from
 * the two formats and the scale's plan, whether these rows can draw at all; band relies on that
 * plan, so it is to be called only when own_rows answers true. The drawing methods are const and
 * each band allocates its own working rows, so bands over separate rows share no buffer.
 */
#include "prefiltered_draw.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "../../raster/pack_24.h"

namespace vcplatform {

PrefilteredDraw::PrefilteredDraw(const ImageMemory& source, const ImageMemory& target, double first_x, double step_x,
                                 double first_y, double step_y, const PixelBox& box)
    : source_(source), target_(target), box_(box) {
    const bool opaque_source = source.format == PIXMAN_r8g8b8 || source.format == PIXMAN_x8r8g8b8;
    const bool whole_target =
        target.format == PIXMAN_a8r8g8b8 || target.format == PIXMAN_x8r8g8b8 || target.format == PIXMAN_r8g8b8;
    own_rows_ = opaque_source && whole_target &&
                scale_.plan(source.width, source.height, source.bytes_per_pixel(), first_x, step_x,
                            box.right - box.left, first_y, step_y, box.bottom - box.top);
}

std::size_t PrefilteredDraw::band_rows() const {
    // A row's work is a multiply for every source byte of every row it reads.
    const std::size_t per_row =
        static_cast<std::size_t>(scale_.rows_per_row()) * static_cast<std::size_t>(scale_.columns_read());
    // Aims at about 131072 multiplies a band: 4 rows of 6000 make 24000 a row, so 5 rows. The
    // result is at least 1, and a product of zero counts as 1 to keep the division valid.
    return std::max<std::size_t>(1, (std::size_t(1) << 17) / std::max<std::size_t>(per_row, 1));
}

bool PrefilteredDraw::band(std::size_t begin, std::size_t end) const {
    std::unique_ptr<std::int16_t[]> scratch(new (std::nothrow) std::int16_t[scale_.scratch_words()]);
    if (!scratch) return false;
    // A 24-bit target takes each row made as 32-bit pixels, packed.
    const auto columns = static_cast<std::size_t>(box_.right - box_.left);
    std::unique_ptr<std::uint32_t[]> packed_row;
    if (target_.format == PIXMAN_r8g8b8) {
        packed_row.reset(new (std::nothrow) std::uint32_t[columns]);
        if (!packed_row) return false;
    }
    for (std::size_t r = begin; r < end; ++r) {
        const int y = box_.top + static_cast<int>(r);
        std::uint8_t* target_pixels =
            target_.row(y) + static_cast<std::ptrdiff_t>(box_.left) * target_.bytes_per_pixel();
        // A 32-bit target is filled in place without blending, which holds because the source is
        // opaque.
        auto* out = packed_row ? packed_row.get() : reinterpret_cast<std::uint32_t*>(target_pixels);
        if (!scale_.row(static_cast<int>(r), source_.top_row, source_.stride, scratch.get(), out)) return false;
        if (packed_row) pack_24_row(reinterpret_cast<const std::uint8_t*>(out), columns, target_pixels);
    }
    return true;
}

}  // namespace vcplatform
