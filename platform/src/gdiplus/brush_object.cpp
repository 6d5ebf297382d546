// Solid brushes: made, recoloured, read and deleted.
#include "brush_object.h"

#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>

#include "../seam_state.h"
#include "runtime.h"

namespace vcplatform {
namespace {

// Holds the addresses of all living solid brushes under one mutex, so that a handle from a caller
// can be checked before it is used. Constructor and destructor keep the set and the shared brush
// count in step, and the flat calls reach a brush through as_solid_fill, answering
// InvalidParameter for a handle that is not in the set.
struct LiveBrushes {
    std::mutex mutex;
    std::unordered_set<const SolidFillObject*> set;
};

// Allocated once and never deleted, so a brush destroyed during process exit still finds the mutex
// and the set.
LiveBrushes& live() {
    static LiveBrushes* instance = new LiveBrushes();
    return *instance;
}

}  // namespace

SolidFillObject::SolidFillObject() {
    LiveBrushes& l = live();
    std::lock_guard<std::mutex> guard(l.mutex);
    l.set.insert(this);
    // Changed under the same lock as the set, so constructors and destructors on different threads
    // do not lose a count.
    ++state::handles().brushes;
}

SolidFillObject::~SolidFillObject() {
    LiveBrushes& l = live();
    std::lock_guard<std::mutex> guard(l.mutex);
    l.set.erase(this);
    --state::handles().brushes;
}

SolidFillObject* as_solid_fill(Gdiplus::GpBrush* brush) {
    if (!brush) return nullptr;
    auto* candidate = static_cast<SolidFillObject*>(static_cast<Gdiplus::GpSolidFill*>(brush));
    LiveBrushes& l = live();
    std::lock_guard<std::mutex> guard(l.mutex);
    // Only the address is looked up; the brush itself is not read, so a pointer to a deleted one
    // can be tested.
    return l.set.count(candidate) ? candidate : nullptr;
}

}  // namespace vcplatform

namespace Gdiplus::DllExports {

using vcplatform::as_solid_fill;
using vcplatform::SolidFillObject;

GpStatus WINGDIPAPI GdipCreateSolidFill(ARGB colour, GpSolidFill** brush) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!brush) return InvalidParameter;
    *brush = nullptr;
    // Creating the object also registers it, so the handle passes as_solid_fill as soon as the
    // caller receives it.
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

// Deleting takes the brush out of the set, so a second call with the same handle returns
// InvalidParameter unless a new brush has taken that address.
GpStatus WINGDIPAPI GdipDeleteBrush(GpBrush* brush) {
    SolidFillObject* fill = as_solid_fill(brush);
    if (!fill) return InvalidParameter;
    // Released even after shut-down, so that an object outliving GDI+ does not leak.
    delete fill;
    // Reports the state of GDI+, not of the brush, which is already deleted in both cases.
    return vcplatform::gdiplus_running() ? Ok : GdiplusNotInitialized;
}

}  // namespace Gdiplus::DllExports
