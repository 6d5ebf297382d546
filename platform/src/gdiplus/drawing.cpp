// Drawing on a surface: solid fills and image draws, composited by pixman with source-over.
#include <pixman.h>

#include <algorithm>
#include <cmath>

#include "../seam_state.h"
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

// Fills the rectangles with the brush. Rectangles of zero or negative width or height fill nothing.
Gdiplus::Status fill(GraphicsObject& surface, const SolidFillObject& brush, const Gdiplus::GpRect* rects, INT count) {
    DrawTarget target;
    Gdiplus::Status opened = target.open(surface);
    if (opened != Gdiplus::Ok) return opened;
    const pixman_color_t colour = premultiplied_colour(brush.colour);
    for (INT i = 0; i < count; ++i) {
        const Gdiplus::GpRect& r = rects[i];
        if (r.Width <= 0 || r.Height <= 0) continue;
        PixelBox box;
        clip_span(r.X, r.Width, target.width(), box.left, box.right);
        clip_span(r.Y, r.Height, target.height(), box.top, box.bottom);
        if (box.empty()) continue;
        const pixman_box32_t pixman_box{box.left, box.top, box.right, box.bottom};
        pixman_image_fill_boxes(PIXMAN_OP_OVER, target.image(), &colour, 1, &pixman_box);
        target.touched(box);
    }
    return Gdiplus::Ok;
}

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
    pixman_image_set_transform(source.image(), &fixed);
    pixman_image_set_filter(source.image(), one_to_one ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(source.image(), PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_OVER, source.image(), nullptr, target.image(), 0, 0, 0, 0, box.left, box.top,
                             box.right - box.left, box.bottom - box.top);
    target.touched(box);
    return Gdiplus::Ok;
}

// A draw failure the test seam asked for, if one is due.
bool injected_draw_failure(Gdiplus::Status& status) {
    state::DrawFaults& faults = state::draw_faults();
    std::lock_guard<std::mutex> guard(faults.mutex);
    if (faults.successes_left < 0) return false;
    if (faults.successes_left-- > 0) return false;
    status = faults.status;
    return true;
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
    Status injected = Ok;
    return vcplatform::injected_draw_failure(injected) ? injected : Ok;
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
