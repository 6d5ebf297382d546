// GdipSaveImageToFile: the encoder named by its class identifier writes the bitmap into a file that
// replaces the target only when complete.
#include <new>

#include "file_name.h"
#include "image_encoding.h"
#include "replacing_file.h"
#include "runtime.h"

namespace Gdiplus::DllExports {

GpStatus WINGDIPAPI GdipSaveImageToFile(GpImage* image, GDIPCONST WCHAR* filename, GDIPCONST CLSID* encoder,
                                        GDIPCONST EncoderParameters* parameters) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!filename || !encoder) return InvalidParameter;
    const vcplatform::ImageEncoding encoding(image, encoder, parameters);
    if (encoding.status() != Ok) return encoding.status();
    try {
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
