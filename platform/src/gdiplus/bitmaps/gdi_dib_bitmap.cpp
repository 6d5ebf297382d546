// GdipCreateBitmapFromGdiDib: a bitmap over the caller's DIB bits. As in GDI+, the bits are wrapped, not
// copied, and the caller keeps them alive while the bitmap lives. The resolution is the default of every
// bitmap made in memory (96 dpi); the header's pixels per metre are not taken over.
#include <cstring>
#include <memory>
#include <new>

#include "../../raster/dib_description.h"
#include "../runtime.h"
#include "bitmap_object.h"

namespace Gdiplus::DllExports {

using vcplatform::BitmapObject;

GpStatus WINGDIPAPI GdipCreateBitmapFromGdiDib(GDIPCONST BITMAPINFO* info, VOID* bits, GpBitmap** result) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!result) return InvalidParameter;
    *result = nullptr;
    vcplatform::DibDescription dib;
    if (!bits || !vcplatform::describe_dib(info, dib)) return InvalidParameter;

    std::unique_ptr<BitmapObject> bitmap(new (std::nothrow) BitmapObject());
    if (!bitmap) return OutOfMemory;
    std::memcpy(bitmap->channel_masks, dib.channel_masks, sizeof bitmap->channel_masks);
    // Rows are addressed from the top: a bottom-up DIB starts at its last row in memory and steps back.
    BYTE* first_row = static_cast<BYTE*>(bits);
    const auto stride = static_cast<std::ptrdiff_t>(dib.stride);
    if (dib.top_down)
        bitmap->wrap(first_row, stride, dib.width, dib.height, dib.format);
    else
        bitmap->wrap(first_row + static_cast<std::ptrdiff_t>(dib.height - 1) * stride, -stride, dib.width, dib.height,
                     dib.format);
    if (dib.colour_count) {
        try {
            bitmap->palette.resize(dib.colour_count);
        } catch (const std::bad_alloc&) {
            return OutOfMemory;
        }
        vcplatform::read_dib_colours(info, dib, bitmap->palette.data());
    }
    *result = bitmap.release();
    return Ok;
}

}  // namespace Gdiplus::DllExports
