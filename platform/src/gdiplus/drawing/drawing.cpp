// Drawing on a surface: solid fills and image draws, composited by pixman with source-over, in bands of
// destination rows shared out over the worker pool.
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "../../worker_pool.h"
#include "../gdiplus_test_build.h"
#include "../runtime.h"
#include "brush_object.h"
#include "image_memory.h"
#include "prefiltered_draw.h"
#include "raster_view.h"
#include "reduced_draw.h"
#include "scaled_draw.h"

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
constexpr std::size_t opaque_fill_band_pixels = band_size(std::size_t(1) << 18);
constexpr std::size_t band_pixels = band_size(std::size_t(1) << 14);

std::size_t band_rows(int width, std::size_t band_pixels) {
    return std::max<std::size_t>(1, band_pixels / static_cast<std::size_t>(std::max(width, 1)));
}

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

// pixman's separable convolution with the prefilter's triangle: each source pixel taken as it is, the
// triangle one destination pixel wide either side, never narrower than one source pixel.
FilterParameters separable_triangle(double scale_x, double scale_y) {
    FilterParameters made;
    made.values.reset(pixman_filter_create_separable_convolution(
        &made.count, pixman_double_to_fixed(std::max(std::fabs(scale_x), 1.0)),
        pixman_double_to_fixed(std::max(std::fabs(scale_y), 1.0)), PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE,
        PIXMAN_KERNEL_LINEAR, PIXMAN_KERNEL_LINEAR, 4, 4));
    return made;
}

// Draws the image scaled onto the rectangle (x, y, width, height) in device pixels; a negative width or
// height mirrors it. The source's pixel grid is spread over the rectangle and sampled bilinearly at each
// destination pixel's centre (at the source's own size on whole pixels, each pixel as it is); the edges are
// clamped, so the border shows the edge pixels, not a fringe. A surface set to
// InterpolationModeHighQualityBilinear prefilters a shrink along either axis instead; every other mode
// draws bilinearly.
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

    const double scale_x = bitmap.width / width, scale_y = bitmap.height / height;
    const ImageMemory from(source.image()), into(target.image());
    auto in_bands = [&](std::size_t min_rows, const auto& drawing) {
        const bool drawn = for_each_band(static_cast<std::size_t>(box.bottom - box.top), min_rows,
                                         [&](std::size_t begin, std::size_t end) { return drawing.band(begin, end); });
        target.touched(box);
        return drawn ? Gdiplus::Ok : Gdiplus::OutOfMemory;
    };
    const bool prefiltered = surface.interpolation == Gdiplus::InterpolationModeHighQualityBilinear &&
                             (std::fabs(scale_x) > 1 || std::fabs(scale_y) > 1);
    if (prefiltered) {
        const PrefilteredDraw shrink(from, into, (box.left + 0.5 - x) * scale_x, scale_x, (box.top + 0.5 - y) * scale_y,
                                     scale_y, box);
        if (shrink.own_rows()) return in_bands(shrink.band_rows(), shrink);
    }

    // pixman asks for the source point of (destination pixel - box corner + 0.5).
    FixedMapping mapping;
    if (!fixed_mapping(scale_x, (box.left - x) * scale_x, scale_y, (box.top - y) * scale_y, mapping))
        return Gdiplus::ValueOverflow;
    const bool one_to_one = mapping.scale_x == pixman_fixed_1 && mapping.scale_y == pixman_fixed_1 &&
                            (mapping.offset_x & 0xffff) == 0 && (mapping.offset_y & 0xffff) == 0;
    FilterParameters filter = prefiltered ? separable_triangle(scale_x, scale_y) : FilterParameters();
    if (prefiltered && !filter) return Gdiplus::OutOfMemory;
    // Source pixels a sample reads beyond its own: the triangle's reach for the convolution.
    const int reach =
        prefiltered ? static_cast<int>(std::ceil(std::max({std::fabs(scale_x), std::fabs(scale_y), 1.0}))) + 1 : 1;
    const ScaledDraw scaled(from, into, mapping,
                            prefiltered  ? PIXMAN_FILTER_SEPARABLE_CONVOLUTION
                            : one_to_one ? PIXMAN_FILTER_NEAREST
                                         : PIXMAN_FILTER_BILINEAR,
                            filter, reach, box);
    return in_bands(band_rows(box.right - box.left, band_pixels), scaled);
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
    // A picture with its pixels still in its file, drawn far smaller, is decoded smaller where it can be.
    if (const std::unique_ptr<vcplatform::BitmapObject> reduced = vcplatform::reduced_for_draw(image, width, height)) {
        vcplatform::GraphicsObject* surface = as_graphics(graphics);
        if (!surface) return InvalidParameter;
        const Status refused = vcplatform::test_build::draw_failure();
        if (refused != Ok) return refused;
        return vcplatform::draw(*surface, *reduced, x, y, width, height);
    }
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
