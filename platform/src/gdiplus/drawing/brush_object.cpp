// Solid brushes: made, recoloured, read and deleted.
#include "brush_object.h"

#include <memory>
#include <new>

#include "../../handle_counts.h"
#include "../../live_handles.h"
#include "../runtime.h"

namespace vcplatform {
namespace {

// Holds the registry of live brushes that every handle is checked against: the constructor enters
// an object, the destructor takes it out, and as_solid_fill answers only for pointers still
// entered.
LiveHandles& live() {
    // Never destroyed: objects may be released while the process exits.
    static LiveHandles* instance = new LiveHandles(state::handles().brushes);
    return *instance;
}

}  // namespace

SolidFillObject::SolidFillObject() { live().enter(this); }

SolidFillObject::~SolidFillObject() { live().leave(this); }

SolidFillObject* as_solid_fill(Gdiplus::GpBrush* brush) {
    if (!brush) return nullptr;
    // The casts only step down from the base class; nothing is read through the pointer here, so a
    // deleted brush's handle can be looked up and yields null.
    auto* candidate = static_cast<SolidFillObject*>(static_cast<Gdiplus::GpSolidFill*>(brush));
    return live().contains(candidate) ? candidate : nullptr;
}

}  // namespace vcplatform

namespace Gdiplus::DllExports {

using vcplatform::as_solid_fill;
using vcplatform::SolidFillObject;

GpStatus WINGDIPAPI GdipCreateSolidFill(ARGB colour, GpSolidFill** brush) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!brush) return InvalidParameter;
    *brush = nullptr;
    // Until release() the unique_ptr owns the brush, and the caller's pointer stays null if the
    // allocation fails.
    auto made = std::unique_ptr<SolidFillObject>(new (std::nothrow) SolidFillObject());
    if (!made) return OutOfMemory;
    made->colour = colour;
    *brush = made.release();
    return Ok;
}

GpStatus WINGDIPAPI GdipSetSolidFillColor(GpSolidFill* brush, ARGB colour) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    SolidFillObject* fill = as_solid_fill(brush);
    if (!fill) return InvalidParameter;
    fill->colour = colour;
    return Ok;
}

GpStatus WINGDIPAPI GdipGetSolidFillColor(GpSolidFill* brush, ARGB* colour) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    SolidFillObject* fill = as_solid_fill(brush);
    if (!fill || !colour) return InvalidParameter;
    *colour = fill->colour;
    return Ok;
}

// Deleting runs the destructor, which ends the handle's registration. GdiplusNotInitialized
// therefore still means the brush is gone, while InvalidParameter means nothing was deleted.
GpStatus WINGDIPAPI GdipDeleteBrush(GpBrush* brush) {
    SolidFillObject* fill = as_solid_fill(brush);
    if (!fill) return InvalidParameter;
    // Released even after shut-down, so that an object outliving GDI+ does not leak.
    delete fill;
    return vcplatform::gdiplus_running() ? Ok : GdiplusNotInitialized;
}

}  // namespace Gdiplus::DllExports
