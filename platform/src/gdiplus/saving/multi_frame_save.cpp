/*
 * Keeps a save of several pages alive between API calls by hanging a MultiFrameSave on the bitmap
 * that began it. begin_multi_frame_save opens the file and writes the first page, GdipSaveAddImage
 * finds the session on that bitmap and adds a page, and GdipSaveAdd takes it off and finishes it.
 * A session is stored only once its first page is in, so add() and finish() there have an open
 * document.
 */
#include "multi_frame_save.h"

#include <new>

#include "../runtime.h"
#include "encoder_parameters.h"

namespace vcplatform {

const codecs::FileFormat* many_frames_format(const CLSID& encoder) {
    const codecs::FileFormat* format = codecs::format_of_clsid(encoder);
    // A format without open_document is answered as null even if it saves several frames, so
    // open() can call it unchecked.
    return format && format->saves_several_frames && format->open_document ? format : nullptr;
}

Gdiplus::Status MultiFrameSave::open(const codecs::FileFormat& format) {
    const Gdiplus::Status opened = file_.open();
    if (opened != Gdiplus::Ok) return opened;
    document_ = format.open_document(file_.descriptor());
    return document_ ? Gdiplus::Ok : Gdiplus::OutOfMemory;
}

Gdiplus::Status MultiFrameSave::add(BitmapObject& page, const EncodeSettings& settings) {
    return status_of(document_->add(page, settings));
}

Gdiplus::Status MultiFrameSave::finish() {
    // The document is completed first, since commit() syncs and names the file as it stands; when
    // this fails nothing is committed.
    const Gdiplus::Status finished = status_of(document_->finish());
    if (finished != Gdiplus::Ok) return finished;
    return file_.commit();
}

Gdiplus::Status begin_multi_frame_save(BitmapObject& image, std::string path, const codecs::FileFormat& format,
                                       const EncodeSettings& settings) {
    // Drops an unfinished earlier save before the new one opens; if the new one then fails, the
    // image holds none.
    image.multi_frame_save.reset();
    std::unique_ptr<MultiFrameSave> save(new MultiFrameSave(std::move(path)));
    Gdiplus::Status status = save->open(format);
    if (status == Gdiplus::Ok) status = save->add(image, settings);
    if (status == Gdiplus::Ok) image.multi_frame_save = std::move(save);
    return status;
}

}  // namespace vcplatform

namespace Gdiplus::DllExports {

GpStatus WINGDIPAPI GdipSaveAddImage(GpImage* image, GpImage* new_image, GDIPCONST EncoderParameters* parameters) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    vcplatform::BitmapObject* bitmap = vcplatform::as_bitmap(image);
    vcplatform::BitmapObject* page = vcplatform::as_bitmap(new_image);
    if (!bitmap || !page) return InvalidParameter;
    const long flag = vcplatform::save_flag(parameters);
    if (flag != -1 && flag != EncoderValueFrameDimensionPage) return InvalidParameter;
    vcplatform::EncodeSettings settings;
    const Status read = vcplatform::read_encoder_parameters(
        parameters, vcplatform::takes_compression | vcplatform::takes_depth, settings);
    if (read != Ok) return read;
    // The cast is unchecked: it needs the stored session to be a MultiFrameSave, as
    // begin_multi_frame_save stores.
    auto* save = static_cast<vcplatform::MultiFrameSave*>(bitmap->multi_frame_save.get());
    if (!save) return WrongState;
    try {
        return save->add(*page, settings);
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}

GpStatus WINGDIPAPI GdipSaveAdd(GpImage* image, GDIPCONST EncoderParameters* parameters) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    vcplatform::BitmapObject* bitmap = vcplatform::as_bitmap(image);
    if (!bitmap) return InvalidParameter;
    if (vcplatform::save_flag(parameters) != EncoderValueFlush) return InvalidParameter;
    if (!bitmap->multi_frame_save) return WrongState;
    // The save ends here whether or not the file could be completed.
    const std::unique_ptr<vcplatform::FrameSaveSession> session = std::move(bitmap->multi_frame_save);
    return static_cast<vcplatform::MultiFrameSave&>(*session).finish();
}

}  // namespace Gdiplus::DllExports
