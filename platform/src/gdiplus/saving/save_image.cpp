// GdipSaveImageToFile: the encoder named by its class identifier writes the bitmap, with the encoder
// parameters it takes, into a file that replaces the target only when complete. The parameters are read
// before the file is opened, so a refused one leaves the target as it was.
#include <new>

#include "../file_name.h"
#include "../runtime.h"
#include "image_encoding.h"
#include "replacing_file.h"

namespace Gdiplus::DllExports {

GpStatus WINGDIPAPI GdipSaveImageToFile(GpImage* image, GDIPCONST WCHAR* filename, GDIPCONST CLSID* encoder,
                                        GDIPCONST EncoderParameters* parameters) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!filename || !encoder) return InvalidParameter;
    try {
        const vcplatform::ImageEncoding encoding(image, *encoder, parameters);
        if (encoding.status() != Ok) return encoding.status();
        std::string path;
        if (!vcplatform::file_system_name(filename, path)) return InvalidParameter;
        vcplatform::ReplacingFile file(std::move(path));
        const Status opened = file.open();
        if (opened != Ok) return opened;
        const Status encoded = encoding.encode(file.descriptor());
        if (encoded != Ok) return encoded;
        return file.commit();
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}

}  // namespace Gdiplus::DllExports
