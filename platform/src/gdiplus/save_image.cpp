// GdipSaveImageToFile: the encoder named by its class identifier writes the bitmap into a file that
// replaces the target only when complete.
#include <new>

#include "bitmap_object.h"
#include "encoder_list.h"
#include "file_name.h"
#include "multi_frame_save.h"
#include "replacing_file.h"
#include "runtime.h"

namespace Gdiplus::DllExports {

GpStatus WINGDIPAPI GdipSaveImageToFile(GpImage* image, GDIPCONST WCHAR* filename, GDIPCONST CLSID* encoder,
                                        GDIPCONST EncoderParameters* parameters) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!filename || !encoder) return InvalidParameter;
    const bool many_frames =
        vcplatform::save_flag(parameters) == EncoderValueMultiFrame && vcplatform::writes_many_frames(*encoder);
    // The first page of many may be copied from its file as it is, undecoded (multi_frame_save.h).
    Status settled = Ok;
    vcplatform::BitmapObject* bitmap =
        many_frames ? vcplatform::as_bitmap(image) : vcplatform::as_settled_bitmap(image, settled);
    if (!bitmap) return many_frames ? InvalidParameter : settled;
    const vcplatform::EncodeFunction encode = vcplatform::encoder_for(*encoder);
    if (!encode) return UnknownImageFormat;
    // The encoders write their defaults only; settings asked for would be silently dropped.
    if (parameters && parameters->Count > (many_frames ? 1u : 0u)) return NotImplemented;
    try {
        std::string path;
        if (!vcplatform::file_system_name(filename, path)) return InvalidParameter;
        if (many_frames) return vcplatform::begin_multi_frame_save(*bitmap, std::move(path));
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
