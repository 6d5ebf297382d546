// GdipSaveImageToFile: the encoder named by its class identifier writes the bitmap into a file that
// replaces the target only when complete.
#include <new>

#include "../bitmaps/bitmap_object.h"
#include "../file_name.h"
#include "../runtime.h"
#include "encoder_list.h"
#include "replacing_file.h"

namespace Gdiplus::DllExports {

GpStatus WINGDIPAPI GdipSaveImageToFile(GpImage* image, GDIPCONST WCHAR* filename, GDIPCONST CLSID* encoder,
                                        GDIPCONST EncoderParameters* parameters) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!filename || !encoder) return InvalidParameter;
    Status settled = Ok;
    vcplatform::BitmapObject* bitmap = vcplatform::as_settled_bitmap(image, settled);
    if (!bitmap) return settled;
    const vcplatform::EncodeFunction encode = vcplatform::encoder_for(*encoder);
    if (!encode) return UnknownImageFormat;
    // The encoders write their defaults only; settings asked for would be silently dropped.
    if (parameters && parameters->Count > 0) return NotImplemented;
    try {
        std::string path;
        if (!vcplatform::file_system_name(filename, path)) return InvalidParameter;
        vcplatform::ReplacingFile file(std::move(path));
        const Status opened = file.open();
        if (opened != Ok) return opened;
        const Status encoded = encode(*bitmap, file.descriptor());
        if (encoded != Ok) return encoded;
        return file.commit();
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}

}  // namespace Gdiplus::DllExports
