/*
 * Checks a save request in the constructor and keeps any refusal in status_; encode() answers that
 * status or runs the chosen encoder on the settled bitmap, turning exhausted memory into a status.
 */
#include "image_encoding.h"

#include <new>

namespace vcplatform {

ImageEncoding::ImageEncoding(Gdiplus::GpImage* image, const CLSID* encoder,
                             const Gdiplus::EncoderParameters* parameters) {
    if (!encoder) {
        status_ = Gdiplus::InvalidParameter;
        return;
    }
    bitmap_ = as_settled_bitmap(image, status_);
    if (!bitmap_) return;
    encode_ = encoder_for(*encoder);
    if (!encode_) {
        status_ = Gdiplus::UnknownImageFormat;
        return;
    }
    // The encoders write their defaults only; settings asked for would be silently dropped.
    if (parameters && parameters->Count > 0) status_ = Gdiplus::NotImplemented;
}

Gdiplus::Status ImageEncoding::encode(int fd) const {
    // Must come first, since a refused request can leave encode_ without a function to call.
    if (status_ != Gdiplus::Ok) return status_;
    try {
        return encode_(*bitmap_, fd);
    } catch (const std::bad_alloc&) {
        return Gdiplus::OutOfMemory;
    }
}

}  // namespace vcplatform
