// GdipImageSelectActiveFrame: a bitmap decoded from a file of several frames decodes the chosen one from
// that file again, so that only the frame shown is ever held; a file changed since answers Win32Error. The
// bitmap shows its frame until the new one has been decoded whole. An image opened for its facts reads
// only the new frame's facts.
#include <memory>
#include <new>

#include "../runtime.h"
#include "bitmap_object.h"

namespace Gdiplus::DllExports {
namespace {

const vcplatform::FrameDimension* find_dimension(const vcplatform::BitmapObject& bitmap, const GUID& id) {
    for (const auto& known : bitmap.dimensions)
        if (vcplatform::dimension_of(known.kind) == id) return &known;
    return nullptr;
}

}  // namespace

GpStatus WINGDIPAPI GdipImageSelectActiveFrame(GpImage* image, GDIPCONST GUID* dimension, UINT index) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    vcplatform::BitmapObject* bitmap = vcplatform::as_bitmap(image);
    if (!bitmap || !dimension) return InvalidParameter;
    const vcplatform::FrameDimension* known = find_dimension(*bitmap, *dimension);
    if (!known || index >= known->frame_count) return InvalidParameter;
    // A bitmap of one frame already shows it.
    if (!bitmap->source() || known->frame_count == 1) return Ok;
    // Pixels the file can give again are let go of first, so that two frames are never held at once; if
    // the new one can't be had, the old one is decoded again when it is read.
    bitmap->let_go_of_section_pixels();
    try {
        std::unique_ptr<vcplatform::Picture> frame(new vcplatform::Picture());
        frame->facts_only = bitmap->facts_only;
        const Status decoded = vcplatform::status_of(bitmap->source()->decode(index, *frame));
        if (decoded != Ok) return decoded;
        bitmap->take_frame(*frame, index);
        return Ok;
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}

}  // namespace Gdiplus::DllExports
