// Stands in for decoding from a file until the stand-in's decoders are in. The definitions are weak, so
// the decoders' own GdipCreateBitmapFromFile and GdipCreateBitmapFromFileICM replace them at link time;
// delete this file once they are there.
#include "runtime.h"

namespace Gdiplus::DllExports {

__attribute__((weak)) GpStatus WINGDIPAPI GdipCreateBitmapFromFile(GDIPCONST WCHAR* filename, GpBitmap** bitmap) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!filename || !bitmap) return InvalidParameter;
    *bitmap = nullptr;
    return NotImplemented;
}

__attribute__((weak)) GpStatus WINGDIPAPI GdipCreateBitmapFromFileICM(GDIPCONST WCHAR* filename, GpBitmap** bitmap) {
    return GdipCreateBitmapFromFile(filename, bitmap);
}

}  // namespace Gdiplus::DllExports
