// GdipCreateBitmapFromFile and its ICM twin: the file is opened, read and closed within the call, and its
// decoder is chosen by its content. The stand-in applies no colour management, so both decode alike.
// GdipLoadImageFromFile and its twin read the file's headers alone, leaving the pixels to be decoded when
// they are first read, so that an image's size, format and frames cost no decoding.
#include <memory>
#include <new>
#include <string>

#include "../../codecs/decode_image.h"
#include "../../kernel/file_name.h"
#include "../runtime.h"
#include "bitmap_object.h"

namespace Gdiplus::DllExports {
namespace {

// A bitmap opened for its facts has them from the file's headers, frame by frame as they are chosen; its
// pixels are decoded when they are first read.
GpStatus create_bitmap_from_file(const WCHAR* filename, GpBitmap** result, bool facts_only = false) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!filename || !result) return InvalidParameter;
    *result = nullptr;
    try {
        std::string path;
        // A name that does not convert can't name a file here.
        if (!vcplatform::file_system_name(filename, path)) return FileNotFound;
        std::unique_ptr<vcplatform::BitmapObject> bitmap(new vcplatform::BitmapObject());
        bitmap->facts_only = facts_only;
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

GpStatus WINGDIPAPI GdipLoadImageFromFile(GDIPCONST WCHAR* filename, GpImage** image) {
    if (!image) return InvalidParameter;
    GpBitmap* bitmap = nullptr;
    const GpStatus status = create_bitmap_from_file(filename, &bitmap, true);
    *image = bitmap;
    return status;
}

GpStatus WINGDIPAPI GdipLoadImageFromFileICM(GDIPCONST WCHAR* filename, GpImage** image) {
    return GdipLoadImageFromFile(filename, image);
}

}  // namespace Gdiplus::DllExports
