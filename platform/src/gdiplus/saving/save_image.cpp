// GdipSaveImageToFile: the encoder named by its class identifier writes the bitmap, with the encoder
// parameters it takes, into a file that replaces the target only when complete. The parameters are read
// before the file is opened, so a refused one leaves the target as it was.
#include <new>

#include "../bitmaps/bitmap_object.h"
#include "../file_name.h"
#include "../runtime.h"
#include "encoder_list.h"
#include "encoder_parameters.h"
#include "replacing_file.h"

namespace Gdiplus::DllExports {

GpStatus WINGDIPAPI GdipSaveImageToFile(GpImage* image, GDIPCONST WCHAR* filename, GDIPCONST CLSID* encoder,
                                        GDIPCONST EncoderParameters* parameters) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!filename || !encoder) return InvalidParameter;
    Status settled = Ok;
    vcplatform::BitmapObject* bitmap = vcplatform::as_settled_bitmap(image, settled);
    if (!bitmap) return settled;
    const vcplatform::codecs::FileFormat* format = vcplatform::encoder_format(*encoder);
    if (!format) return UnknownImageFormat;
    vcplatform::EncodeSettings settings;
    const Status read = vcplatform::read_encoder_parameters(parameters, format->takes, settings);
    if (read != Ok) return read;
    try {
        std::string path;
        if (!vcplatform::file_system_name(filename, path)) return InvalidParameter;
        vcplatform::ReplacingFile file(std::move(path));
        const Status opened = file.open();
        if (opened != Ok) return opened;
        const Status encoded = vcplatform::status_of(format->encode(*bitmap, file.descriptor(), settings));
        if (encoded != Ok) return encoded;
        return file.commit();
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}

}  // namespace Gdiplus::DllExports
