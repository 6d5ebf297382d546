// GdipGetPropertyItemSize and GdipGetPropertyItem for the one tag the stand-in's decoders record: the
// orientation, one SHORT, its value placed right after the record as GDI+ places it.
#include <cstring>

#include "../runtime.h"
#include "bitmap_object.h"

namespace Gdiplus::DllExports {
namespace {

constexpr UINT orientation_size = sizeof(PropertyItem) + sizeof(USHORT);

}  // namespace

GpStatus WINGDIPAPI GdipGetPropertyItemSize(GpImage* image, PROPID id, UINT* size) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    vcplatform::BitmapObject* bitmap = vcplatform::as_bitmap(image);
    if (!bitmap || !size) return InvalidParameter;
    *size = 0;
    if (id != PropertyTagOrientation || bitmap->orientation == 0) return PropertyNotFound;
    *size = orientation_size;
    return Ok;
}

GpStatus WINGDIPAPI GdipGetPropertyItem(GpImage* image, PROPID id, UINT size, PropertyItem* buffer) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    vcplatform::BitmapObject* bitmap = vcplatform::as_bitmap(image);
    if (!bitmap || !buffer) return InvalidParameter;
    if (id != PropertyTagOrientation || bitmap->orientation == 0) return PropertyNotFound;
    if (size != orientation_size) return InvalidParameter;
    BYTE* value = reinterpret_cast<BYTE*>(buffer) + sizeof(PropertyItem);
    const USHORT orientation = bitmap->orientation;
    std::memcpy(value, &orientation, sizeof orientation);
    buffer->id = id;
    buffer->length = sizeof orientation;
    buffer->type = PropertyTagTypeShort;
    buffer->value = value;
    return Ok;
}

}  // namespace Gdiplus::DllExports
