// GdipCreateBitmapFromFile and its ICM twin: the file is opened, read and closed within the call, and its
// decoder is chosen by its content. The stand-in applies no colour management, so both decode alike.
#include <memory>
#include <new>
#include <string>

#include "../../codecs/decode_image.h"
#include "../file_name.h"
#include "../runtime.h"
#include "bitmap_object.h"

namespace Gdiplus::DllExports {
namespace {

GpStatus create_bitmap_from_file(const WCHAR* filename, GpBitmap** result) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!filename || !result) return InvalidParameter;
    *result = nullptr;
    try {
        std::string path;
        // A name that does not convert can't name a file here.
        if (!vcplatform::file_system_name(filename, path)) return FileNotFound;
        std::unique_ptr<vcplatform::BitmapObject> bitmap(new vcplatform::BitmapObject());
        Status decoded = vcplatform::status_of(vcplatform::codecs::decode_image_file(path.c_str(), *bitmap));
        if (decoded != Ok) return decoded;
        *result = bitmap.release();
        return Ok;
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}

}  // namespace

GpStatus WINGDIPAPI GdipCreateBitmapFromFile(GDIPCONST WCHAR* filename, GpBitmap** bitmap) {
    return create_bitmap_from_file(filename, bitmap);
}

GpStatus WINGDIPAPI GdipCreateBitmapFromFileICM(GDIPCONST WCHAR* filename, GpBitmap** bitmap) {
    return create_bitmap_from_file(filename, bitmap);
}

}  // namespace Gdiplus::DllExports
