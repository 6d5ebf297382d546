// Drawing surfaces: made over a device context or an image, and the off-screen bitmap made to match one.
#include "graphics_object.h"

#include <memory>
#include <new>

#include "../../gdi/gdi_objects.h"
#include "../../handle_counts.h"
#include "../../live_handles.h"
#include "../runtime.h"

namespace vcplatform {
namespace {

// Holds the registry of live surfaces: construction enters an object, destruction takes it out,
// and as_graphics compares a handle with it before the surface is used.
LiveHandles& live() {
    // Never destroyed: objects may be released while the process exits.
    static LiveHandles* instance = new LiveHandles(state::handles().graphics);
    return *instance;
}

}  // namespace

GraphicsObject::GraphicsObject() { live().enter(this); }

GraphicsObject::~GraphicsObject() { live().leave(this); }

GraphicsObject* as_graphics(Gdiplus::GpGraphics* graphics) {
    if (!graphics) return nullptr;
    auto* candidate = static_cast<GraphicsObject*>(graphics);
    return live().contains(candidate) ? candidate : nullptr;
}

// GdipGetImageGraphicsContext turns a false answer into OutOfMemory. A format not listed here is
// refused by default.
bool drawable_format(Gdiplus::PixelFormat format) {
    switch (format) {
        case PixelFormat16bppRGB555:
        case PixelFormat16bppRGB565:
        case PixelFormat24bppRGB:
        case PixelFormat32bppRGB:
        case PixelFormat32bppARGB:
        case PixelFormat32bppPARGB:
            return true;
        default:
            return false;
    }
}

}  // namespace vcplatform

namespace Gdiplus::DllExports {

using vcplatform::as_bitmap;
using vcplatform::as_graphics;
using vcplatform::BitmapObject;
using vcplatform::GraphicsObject;

GpStatus WINGDIPAPI GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!graphics) return InvalidParameter;
    *graphics = nullptr;
    if (!dc) return OutOfMemory;  // as GDI+ answers a null device context
    if (!vcplatform::as_device_context(dc)) return InvalidParameter;
    auto surface = std::unique_ptr<GraphicsObject>(new (std::nothrow) GraphicsObject());
    if (!surface) return OutOfMemory;
    // Only the handle is kept, and the resolution stays at the default of 96 dpi.
    surface->device_context = dc;
    *graphics = surface.release();
    return Ok;
}

GpStatus WINGDIPAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!graphics) return InvalidParameter;
    Status settled = Ok;
    BitmapObject* bitmap = vcplatform::as_settled_bitmap(image, settled);
    // A refused image returns the status left in settled, before the caller's pointer is cleared.
    if (!bitmap) return settled;
    *graphics = nullptr;
    if (!vcplatform::drawable_format(bitmap->layout())) return OutOfMemory;
    auto surface = std::unique_ptr<GraphicsObject>(new (std::nothrow) GraphicsObject());
    if (!surface) return OutOfMemory;
    // The surface does not own the image: its destructor only leaves the registry.
    surface->image = image;
    // Marked when the surface is made, not at the first draw, and only once nothing further can
    // fail, so a refused call leaves the flag alone.
    bitmap->changed_since_decoding = true;
    // Copied once, so a later change to the bitmap's resolution does not reach this surface.
    // GdipDrawImageI scales by it: an image 100 pixels wide at 96 dpi covers 200 pixels on a 192
    // dpi surface.
    surface->dpi_x = bitmap->dpi_x;
    surface->dpi_y = bitmap->dpi_y;
    *graphics = surface.release();
    return Ok;
}

GpStatus WINGDIPAPI GdipDeleteGraphics(GpGraphics* graphics) {
    GraphicsObject* surface = as_graphics(graphics);
    if (!surface) return InvalidParameter;
    // Released even after shut-down, so that an object outliving GDI+ does not leak.
    delete surface;
    return vcplatform::gdiplus_running() ? Ok : GdiplusNotInitialized;
}

GpStatus WINGDIPAPI GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* target, GpBitmap** result) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    GraphicsObject* surface = as_graphics(target);
    if (!surface || !result) return InvalidParameter;
    *result = nullptr;
    // Must come before the casts to UINT below, which would turn a negative size into a huge one.
    if (width <= 0 || height <= 0) return InvalidParameter;
    auto bitmap = std::unique_ptr<BitmapObject>(new (std::nothrow) BitmapObject());
    if (!bitmap) return OutOfMemory;
    Status allocated = vcplatform::status_of(
        bitmap->allocate(static_cast<UINT>(width), static_cast<UINT>(height), PixelFormat32bppPARGB));
    // Returning here frees the bitmap through its unique_ptr, and the caller's pointer stays null.
    if (allocated != Ok) return allocated;
    // With the surface's resolution, GdipDrawImageI draws this bitmap back at its own pixel size:
    // 100 pixels at 144 dpi on a 144 dpi surface stay 100.
    bitmap->dpi_x = surface->dpi_x;
    bitmap->dpi_y = surface->dpi_y;
    *result = bitmap.release();
    return Ok;
}

}  // namespace Gdiplus::DllExports
