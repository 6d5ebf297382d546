// GdipSaveImageToFile: the encoder named by its class identifier writes the bitmap, with the encoder
// parameters it takes, into a file that replaces the target only when complete. The parameters are read
// before the file is opened, so a refused one leaves the target as it was. With EncoderSaveFlag MultiFrame
// the save begins a file of many frames instead (multi_frame_save.h).
#include <new>

#include "../../kernel/file_name.h"
#include "../runtime.h"
#include "encoder_list.h"
#include "encoder_parameters.h"
#include "image_encoding.h"
#include "multi_frame_save.h"
#include "replacing_file.h"

namespace Gdiplus::DllExports {
namespace {

// The first page of many may be copied from its file as it is, undecoded, so its bitmap is not settled.
Status begin_many_frames(GpImage* image, const WCHAR* filename, const vcplatform::codecs::FileFormat& format,
                         const EncoderParameters* parameters) {
    vcplatform::BitmapObject* bitmap = vcplatform::as_bitmap(image);
    if (!bitmap) return InvalidParameter;
    vcplatform::EncodeSettings settings;
    const Status read = vcplatform::read_encoder_parameters(parameters, format.takes, settings);
    if (read != Ok) return read;
    std::string path;
    if (!vcplatform::file_system_name(filename, path)) return InvalidParameter;
    return vcplatform::begin_multi_frame_save(*bitmap, std::move(path), format, settings);
}

}  // namespace

GpStatus WINGDIPAPI GdipSaveImageToFile(GpImage* image, GDIPCONST WCHAR* filename, GDIPCONST CLSID* encoder,
                                        GDIPCONST EncoderParameters* parameters) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!filename || !encoder) return InvalidParameter;
    try {
        if (vcplatform::save_flag(parameters) == EncoderValueMultiFrame)
            if (const vcplatform::codecs::FileFormat* many_frames = vcplatform::many_frames_format(*encoder))
                return begin_many_frames(image, filename, *many_frames, parameters);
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
