// A surface's drawing modes: how images drawn at another size are resampled, and the pixel offset.
#include "../runtime.h"
#include "graphics_object.h"

namespace Gdiplus::DllExports {

using vcplatform::as_graphics;
using vcplatform::GraphicsObject;

GpStatus WINGDIPAPI GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    GraphicsObject* surface = as_graphics(graphics);
    // The Invalid value itself is refused and HighQualityBicubic is the last one accepted, so this
    // check relies on the enum's order.
    if (!surface || mode <= InterpolationModeInvalid || mode > InterpolationModeHighQualityBicubic)
        return InvalidParameter;
    // The presets name the mode they stand for, as GDI+ documents them.
    if (mode == InterpolationModeDefault || mode == InterpolationModeLowQuality) mode = InterpolationModeBilinear;
    // Stored as HighQualityBicubic, this preset draws bilinearly, because draw() prefilters a
    // shrink only for HighQualityBilinear.
    if (mode == InterpolationModeHighQuality) mode = InterpolationModeHighQualityBicubic;
    surface->interpolation = mode;
    return Ok;
}

// Answers the resolved mode, not the one passed in: after setting InterpolationModeLowQuality the
// caller reads back InterpolationModeBilinear.
GpStatus WINGDIPAPI GdipGetInterpolationMode(GpGraphics* graphics, InterpolationMode* mode) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    GraphicsObject* surface = as_graphics(graphics);
    if (!surface || !mode) return InvalidParameter;
    *mode = surface->interpolation;
    return Ok;
}

GpStatus WINGDIPAPI GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    GraphicsObject* surface = as_graphics(graphics);
    if (!surface || mode <= PixelOffsetModeInvalid || mode > PixelOffsetModeHalf) return InvalidParameter;
    // No preset is resolved here, unlike the interpolation mode, so GdipGetPixelOffsetMode returns
    // exactly the value that was set.
    surface->pixel_offset = mode;
    return Ok;
}

GpStatus WINGDIPAPI GdipGetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode* mode) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    GraphicsObject* surface = as_graphics(graphics);
    // Both pointers are checked before the write, so a refused call leaves the caller's variable
    // as it was.
    if (!surface || !mode) return InvalidParameter;
    *mode = surface->pixel_offset;
    return Ok;
}

}  // namespace Gdiplus::DllExports
