// Bitmap lifetime, the live-handle check, and the flat calls that only read or set a bitmap's facts.
#include "bitmap_object.h"

#include <cmath>
#include <cstring>

#include "../../handle_counts.h"
#include "../../large_buffers.h"
#include "../../live_handles.h"
#include "../../picture_size.h"
#include "../../raster/pixel_access.h"
#include "../../test_build.h"
#include "../../worker_pool.h"
#include "../runtime.h"

namespace vcplatform {
namespace {

// Keeps a process-wide registry that every BitmapObject enters when constructed and leaves when
// destroyed, and answers the flat GDI+ calls through it. A call turns the caller's handle into an
// object with as_bitmap; a pointer that is not in the registry gives null, which the call reports
// as InvalidParameter. Reading a pixel goes through as_settled_bitmap, so that recorded work is
// carried out first, while the calls that report size, format, resolution or frames leave the
// pixels as they are.
LiveHandles& live() {
    // Never destroyed: objects may be released while the process exits.
    static LiveHandles* instance = new LiveHandles(state::handles().images);
    return *instance;
}

}  // namespace

// Registration sits in the constructor, so a bitmap made by any call, such as
// GdipCreateBitmapFromGdiDib, is known without further steps.
BitmapObject::BitmapObject() { live().enter(this); }

BitmapObject::~BitmapObject() { live().leave(this); }

BitmapObject* as_bitmap(Gdiplus::GpImage* image) {
    if (!image) return nullptr;
    // BitmapObject has two bases, so the handle is converted to the type the constructor
    // registered before addresses are compared. Membership is tested before any field is read,
    // which lets a stale pointer be refused.
    auto* candidate = static_cast<BitmapObject*>(static_cast<Gdiplus::GpBitmap*>(image));
    return live().contains(candidate) ? candidate : nullptr;
}

BitmapObject* as_bitmap(Gdiplus::GpBitmap* bitmap) { return as_bitmap(static_cast<Gdiplus::GpImage*>(bitmap)); }

// Status and result agree: Ok comes with a bitmap, any other status with null, so a caller may
// test either one.
BitmapObject* as_settled_bitmap(Gdiplus::GpImage* image, Gdiplus::Status& status) {
    BitmapObject* bitmap = as_bitmap(image);
    status = bitmap ? status_of(bitmap->settle()) : Gdiplus::InvalidParameter;
    return status == Gdiplus::Ok ? bitmap : nullptr;
}

}  // namespace vcplatform

namespace Gdiplus::DllExports {

using vcplatform::as_bitmap;
using vcplatform::BitmapObject;

GpStatus WINGDIPAPI GdipDisposeImage(GpImage* image) {
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap) return InvalidParameter;
    // Released even after shut-down, so that an object outliving GDI+ does not leak.
    delete bitmap;
    // The bitmap is gone whichever status comes back: GdiplusNotInitialized here does not mean
    // that the handle may be disposed again.
    return vcplatform::gdiplus_running() ? Ok : GdiplusNotInitialized;
}

GpStatus WINGDIPAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                              GpBitmap** result) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!result) return InvalidParameter;
    *result = nullptr;
    if (width <= 0 || height <= 0 || !vcplatform::pixel_format_supported(format)) return InvalidParameter;
    // Held by the smart pointer until the end, so each early return below deletes the bitmap and
    // thereby takes it out of the registry.
    auto bitmap = std::unique_ptr<BitmapObject>(new (std::nothrow) BitmapObject());
    if (!bitmap) return OutOfMemory;
    if (scan0) {
        // Compared in bits, so formats below one byte per pixel need no rounding. Three 24-bit
        // pixels take 72 bits: a stride of 12 gives 96 and passes, a stride of 8 gives 64 and is
        // refused.
        unsigned long long row_bits = static_cast<unsigned long long>(width) * GetPixelFormatSize(format);
        // A negative stride means that rows step back through memory from scan0, so only its size
        // is checked. Widening before the negation keeps the smallest INT from overflowing.
        long long magnitude = stride < 0 ? -static_cast<long long>(stride) : stride;
        if (stride % 4 != 0 || static_cast<unsigned long long>(magnitude) * 8 < row_bits || magnitude == 0)
            return InvalidParameter;
        // The caller's memory is wrapped, not copied, so it has to stay valid as long as the
        // bitmap uses it.
        bitmap->wrap(scan0, stride, static_cast<UINT>(width), static_cast<UINT>(height), format);
    } else {
        Status allocated =
            vcplatform::status_of(bitmap->allocate(static_cast<UINT>(width), static_cast<UINT>(height), format));
        if (allocated != Ok) return allocated;
    }
    // Indexed pixels are read through the colour table, so one is in place before the handle is
    // given out; GdipSetImagePalette can replace it.
    if (IsIndexedPixelFormat(format)) vcplatform::set_default_palette(*bitmap);
    *result = bitmap.release();
    return Ok;
}

GpStatus WINGDIPAPI GdipBitmapGetPixel(GpBitmap* handle, INT x, INT y, ARGB* color) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!color) return InvalidParameter;
    Status settled = Ok;
    BitmapObject* bitmap = vcplatform::as_settled_bitmap(handle, settled);
    if (!bitmap) return settled;
    // Checked after settling, because a pending quarter turn exchanges the sides: a 100 by 50
    // bitmap so turned accepts y = 70 but not x = 70.
    if (x < 0 || y < 0 || static_cast<UINT>(x) >= bitmap->width || static_cast<UINT>(y) >= bitmap->height)
        return InvalidParameter;
    *color = vcplatform::read_pixel_argb(*bitmap, static_cast<UINT>(x), static_cast<UINT>(y));
    return Ok;
}

GpStatus WINGDIPAPI GdipBitmapSetResolution(GpBitmap* handle, REAL dpi_x, REAL dpi_y) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(handle);
    if (!bitmap) return InvalidParameter;
    // The finiteness test is needed beside the comparisons: NaN <= 0 is false, so NaN would
    // otherwise pass.
    if (!std::isfinite(dpi_x) || !std::isfinite(dpi_y) || dpi_x <= 0.0f || dpi_y <= 0.0f) return InvalidParameter;
    bitmap->dpi_x = dpi_x;
    bitmap->dpi_y = dpi_y;
    // GdipCreateHBITMAPFromBitmap reads this flag and does not hand over composed ARGB rows once
    // it is set, since decoding the file again would not bring back this change.
    bitmap->changed_since_decoding = true;
    return Ok;
}

// GdipImageRotateFlip only records a turn, so the shown width is asked for rather than the stored
// one, and no pixels have to be moved to answer.
GpStatus WINGDIPAPI GdipGetImageWidth(GpImage* image, UINT* width) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap || !width) return InvalidParameter;
    *width = bitmap->shown_width();
    return Ok;
}

GpStatus WINGDIPAPI GdipGetImageHeight(GpImage* image, UINT* height) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap || !height) return InvalidParameter;
    *height = bitmap->shown_height();
    return Ok;
}

GpStatus WINGDIPAPI GdipGetImagePixelFormat(GpImage* image, PixelFormat* format) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap || !format) return InvalidParameter;
    *format = bitmap->format;
    return Ok;
}

GpStatus WINGDIPAPI GdipGetImageRawFormat(GpImage* image, GUID* format) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap || !format) return InvalidParameter;
    *format = vcplatform::raw_format_of(bitmap->raw_format);
    return Ok;
}

// GdipImageRotateFlip swaps the two resolutions as soon as it records a quarter turn, so the value
// already fits the turned picture.
GpStatus WINGDIPAPI GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap || !resolution) return InvalidParameter;
    *resolution = bitmap->dpi_x;
    return Ok;
}

GpStatus WINGDIPAPI GdipGetImageVerticalResolution(GpImage* image, REAL* resolution) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap || !resolution) return InvalidParameter;
    *resolution = bitmap->dpi_y;
    return Ok;
}

GpStatus WINGDIPAPI GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap || !count) return InvalidParameter;
    *count = static_cast<UINT>(bitmap->dimensions.size());
    return Ok;
}

GpStatus WINGDIPAPI GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensions, UINT count) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap || !dimensions) return InvalidParameter;
    // The count must match exactly, neither smaller nor larger; GdipImageGetFrameDimensionsCount
    // gives the number to pass.
    if (count != bitmap->dimensions.size()) return InvalidParameter;
    for (UINT i = 0; i < count; ++i) dimensions[i] = vcplatform::dimension_of(bitmap->dimensions[i].kind);
    return Ok;
}

GpStatus WINGDIPAPI GdipImageGetFrameCount(GpImage* image, GDIPCONST GUID* dimension, UINT* count) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap || !dimension || !count) return InvalidParameter;
    for (const auto& known : bitmap->dimensions) {
        if (vcplatform::dimension_of(known.kind) == *dimension) {
            *count = known.frame_count;
            return Ok;
        }
    }
    // A dimension the bitmap does not have is an error rather than a count of zero, and the
    // caller's count is left untouched.
    return InvalidParameter;
}

}  // namespace Gdiplus::DllExports
