// Drawing on a surface: solid fills and image draws, composited by pixman with source-over, in bands of
// destination rows shared out over the worker pool.
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "../test_build.h"
#include "../worker_pool.h"
#include "bilinear_24.h"
#include "brush_object.h"
#include "raster_view.h"
#include "runtime.h"

namespace vcplatform {
namespace {

// The part of the span [origin, origin + extent) (either way round for a negative extent) that lies in
// [0, limit).
void clip_span(long long origin, long long extent, int limit, int& low, int& high) {
    long long a = std::min(origin, origin + extent), b = std::max(origin, origin + extent);
    low = static_cast<int>(std::clamp<long long>(a, 0, limit));
    high = static_cast<int>(std::clamp<long long>(b, 0, limit));
}

pixman_color_t premultiplied_colour(Gdiplus::ARGB argb) {
    const unsigned a = argb >> 24;
    auto channel = [a](unsigned v) { return static_cast<uint16_t>(((v * a + 127) / 255) * 257); };
    return {channel((argb >> 16) & 0xff), channel((argb >> 8) & 0xff), channel(argb & 0xff),
            static_cast<uint16_t>(a * 257)};
}

// Work handed to another thread is at least this many destination pixels: below it the hand-off costs
// more than it saves. An opaque fill only stores, many times faster than a blend or a scaled draw.
constexpr std::size_t opaque_fill_band_pixels = std::size_t(1) << 18;
constexpr std::size_t band_pixels = std::size_t(1) << 14;

std::size_t band_rows(int width, std::size_t band_pixels) {
    return std::max<std::size_t>(1, band_pixels / static_cast<std::size_t>(std::max(width, 1)));
}

// An image's memory, read once before its rows are shared out.
struct ImageMemory {
    explicit ImageMemory(pixman_image_t* image)
        : format(pixman_image_get_format(image)),
          width(pixman_image_get_width(image)),
          height(pixman_image_get_height(image)),
          stride(pixman_image_get_stride(image)),
          top_row(reinterpret_cast<std::uint8_t*>(pixman_image_get_data(image))) {}
    pixman_format_code_t format;
    int width, height, stride;
    std::uint8_t* top_row;
    std::uint8_t* row(int y) const { return top_row + static_cast<std::ptrdiff_t>(y) * stride; }

    // A pixman image of its own over rows [top, bottom): every band composites into an image no other
    // thread touches, since pixman works out an image's state when it first composites with it.
    PixmanImage rows(int top, int bottom) const {
        return PixmanImage(
            pixman_image_create_bits(format, width, bottom - top, reinterpret_cast<uint32_t*>(row(top)), stride));
    }
};

// Fills the rectangles with the brush. Rectangles of zero or negative width or height fill nothing.
Gdiplus::Status fill(GraphicsObject& surface, const SolidFillObject& brush, const Gdiplus::GpRect* rects, INT count) {
    DrawTarget target;
    Gdiplus::Status opened = target.open(surface);
    if (opened != Gdiplus::Ok) return opened;
    const ImageMemory memory(target.image());
    const pixman_color_t colour = premultiplied_colour(brush.colour);
    const bool opaque = (brush.colour >> 24) == 0xff;
    bool failed = false;
    for (INT i = 0; i < count; ++i) {
        const Gdiplus::GpRect& r = rects[i];
        if (r.Width <= 0 || r.Height <= 0) continue;
        PixelBox box;
        clip_span(r.X, r.Width, target.width(), box.left, box.right);
        clip_span(r.Y, r.Height, target.height(), box.top, box.bottom);
        if (box.empty()) continue;
        const auto rows = static_cast<std::size_t>(box.bottom - box.top);
        const bool filled = for_each_band(
            rows, band_rows(box.right - box.left, opaque ? opaque_fill_band_pixels : band_pixels),
            [&](std::size_t begin, std::size_t end) {
                PixmanImage band = memory.rows(box.top + static_cast<int>(begin), box.top + static_cast<int>(end));
                if (!band) return false;
                const pixman_box32_t pixman_box{box.left, 0, box.right, static_cast<int32_t>(end - begin)};
                pixman_image_fill_boxes(PIXMAN_OP_OVER, band.get(), &colour, 1, &pixman_box);
                return true;
            });
        if (!filled) failed = true;
        target.touched(box);
    }
    return failed ? Gdiplus::OutOfMemory : Gdiplus::Ok;
}

// One scaled draw, shared out by destination rows. Each band samples at exactly the points the whole
// draw would: pixman maps the first pixel of each row through the transform on its own (its scale and
// offset are whole 16.16 numbers, so a row's start carries no rounding from the rows above it), and the
// columns are never split.
class ScaledDraw {
public:
    ScaledDraw(const ImageMemory& source, const ImageMemory& target, const pixman_transform_t& transform,
               pixman_filter_t filter, const PixelBox& box)
        : source_(source), target_(target), transform_(transform), filter_(filter), box_(box) {
        // 24-bit pixels have no fast path in pixman: they are scaled here, to the same bytes, when the
        // sample points stay in the range where the sums are sure to match.
        if (filter == PIXMAN_FILTER_BILINEAR && source.format == PIXMAN_r8g8b8 && target.format == PIXMAN_a8r8g8b8) {
            pixman_vector_t first{{pixman_fixed_1 / 2, pixman_fixed_1 / 2, pixman_fixed_1}};
            own_rows_ = pixman_transform_point_3d(&transform_, &first) &&
                        columns_.plan(source.width, std::int64_t(first.vector[0]) - pixman_fixed_1 / 2,
                                      transform_.matrix[0][0], box.right - box.left);
        }
    }

    // Draws destination rows [box top + begin, box top + end); false when memory ran out.
    bool band(std::size_t begin, std::size_t end) const {
        const int top = box_.top + static_cast<int>(begin), bottom = box_.top + static_cast<int>(end);
        return (own_rows_ && scale_24(top, bottom)) || composite(top, bottom);
    }

private:
    bool composite(int top, int bottom) const {
        PixmanImage into = target_.rows(top, bottom);
        PixmanImage from = source_.rows(0, source_.height);
        if (!into || !from) return false;
        pixman_image_set_transform(from.get(), &transform_);
        pixman_image_set_filter(from.get(), filter_, nullptr, 0);
        pixman_image_set_repeat(from.get(), PIXMAN_REPEAT_PAD);
        pixman_image_composite32(PIXMAN_OP_OVER, from.get(), nullptr, into.get(), 0, top - box_.top, 0, 0, box_.left, 0,
                                 box_.right - box_.left, bottom - top);
        return true;
    }

    bool scale_24(int top, int bottom) const {
        std::unique_ptr<std::uint16_t[]> scratch(new (std::nothrow) std::uint16_t[columns_.scratch_words()]);
        if (!scratch) return false;
        for (int y = top; y < bottom; ++y) {
            pixman_vector_t point{
                {pixman_fixed_1 / 2, pixman_int_to_fixed(y - box_.top) + pixman_fixed_1 / 2, pixman_fixed_1}};
            if (!pixman_transform_point_3d(&transform_, &point)) return false;
            const pixman_fixed_t at = point.vector[1] - pixman_fixed_1 / 2;
            const int upper = std::clamp(pixman_fixed_to_int(at), 0, source_.height - 1);
            const int lower = std::clamp(pixman_fixed_to_int(at) + 1, 0, source_.height - 1);
            const int weight = (at >> 9) & 0x7f;
            auto* out = reinterpret_cast<std::uint32_t*>(target_.row(y)) + box_.left;
            columns_.row(source_.row(upper), source_.row(lower), weight, scratch.get(), out);
        }
        return true;
    }

    const ImageMemory& source_;
    const ImageMemory& target_;
    const pixman_transform_t transform_;
    const pixman_filter_t filter_;
    const PixelBox box_;
    Bilinear24Columns columns_;
    bool own_rows_ = false;
};

// Draws the image scaled onto the rectangle (x, y, width, height) in device pixels; a negative width or
// height mirrors it. The source's pixel grid is spread over the rectangle and sampled bilinearly at each
// destination pixel's centre; the edges are clamped, so the border shows the edge pixels, not a fringe.
Gdiplus::Status draw(GraphicsObject& surface, const BitmapObject& bitmap, double x, double y, double width,
                     double height) {
    DrawTarget target;
    Gdiplus::Status opened = target.open(surface);
    if (opened != Gdiplus::Ok) return opened;
    PixelBox box;
    clip_span(std::llround(x), std::llround(width), target.width(), box.left, box.right);
    clip_span(std::llround(y), std::llround(height), target.height(), box.top, box.bottom);
    if (width == 0 || height == 0 || box.empty()) return Gdiplus::Ok;
    DrawSource source;
    Gdiplus::Status read = source.open(bitmap);
    if (read != Gdiplus::Ok) return read;

    // pixman asks the transform for the source point of (destination pixel - box corner + 0.5).
    const double scale_x = bitmap.width / width, scale_y = bitmap.height / height;
    pixman_f_transform_t mapping;
    pixman_f_transform_init_identity(&mapping);
    mapping.m[0][0] = scale_x;
    mapping.m[0][2] = (box.left - x) * scale_x;
    mapping.m[1][1] = scale_y;
    mapping.m[1][2] = (box.top - y) * scale_y;
    const bool one_to_one = scale_x == 1.0 && scale_y == 1.0 && mapping.m[0][2] == std::floor(mapping.m[0][2]) &&
                            mapping.m[1][2] == std::floor(mapping.m[1][2]);
    pixman_transform_t fixed;
    if (!pixman_transform_from_pixman_f_transform(&fixed, &mapping)) return Gdiplus::ValueOverflow;
    const ImageMemory from(source.image()), into(target.image());
    const ScaledDraw scaled(from, into, fixed, one_to_one ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, box);
    const bool drawn =
        for_each_band(static_cast<std::size_t>(box.bottom - box.top), band_rows(box.right - box.left, band_pixels),
                      [&](std::size_t begin, std::size_t end) { return scaled.band(begin, end); });
    target.touched(box);
    return drawn ? Gdiplus::Ok : Gdiplus::OutOfMemory;
}

}  // namespace
}  // namespace vcplatform

namespace Gdiplus::DllExports {

using vcplatform::as_bitmap;
using vcplatform::as_graphics;
using vcplatform::as_solid_fill;

GpStatus WINGDIPAPI GdipFillRectanglesI(GpGraphics* graphics, GpBrush* brush, GDIPCONST GpRect* rects, INT count) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    vcplatform::GraphicsObject* surface = as_graphics(graphics);
    vcplatform::SolidFillObject* fill = as_solid_fill(brush);
    if (!surface || !fill || !rects || count <= 0) return InvalidParameter;
    return vcplatform::fill(*surface, *fill, rects, count);
}

GpStatus WINGDIPAPI GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height) {
    const GpRect rect(x, y, width, height);
    return GdipFillRectanglesI(graphics, brush, &rect, 1);
}

namespace {

// The surface and the bitmap of a draw, with any pending turn of the bitmap made; or the status that
// refuses the draw.
Status draw_operands(GpGraphics* graphics, GpImage* image, vcplatform::GraphicsObject*& surface,
                     vcplatform::BitmapObject*& bitmap) {
    surface = as_graphics(graphics);
    if (!surface) return InvalidParameter;
    Status settled = Ok;
    bitmap = vcplatform::as_settled_bitmap(image, settled);
    if (!bitmap) return settled;
    return vcplatform::test_build::draw_failure();
}

}  // namespace

GpStatus WINGDIPAPI GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    vcplatform::GraphicsObject* surface = nullptr;
    vcplatform::BitmapObject* bitmap = nullptr;
    const Status refused = draw_operands(graphics, image, surface, bitmap);
    if (refused != Ok) return refused;
    return vcplatform::draw(*surface, *bitmap, x, y, width, height);
}

GpStatus WINGDIPAPI GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    vcplatform::GraphicsObject* surface = nullptr;
    vcplatform::BitmapObject* bitmap = nullptr;
    const Status refused = draw_operands(graphics, image, surface, bitmap);
    if (refused != Ok) return refused;
    // At its physical size: scaled by the surface's resolution over the image's.
    const double width = static_cast<double>(bitmap->width) * surface->dpi_x / bitmap->dpi_x;
    const double height = static_cast<double>(bitmap->height) * surface->dpi_y / bitmap->dpi_y;
    return vcplatform::draw(*surface, *bitmap, x, y, width, height);
}

}  // namespace Gdiplus::DllExports
