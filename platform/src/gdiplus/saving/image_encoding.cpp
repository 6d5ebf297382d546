#include "image_encoding.h"

#include "encoder_parameters.h"

namespace vcplatform {

ImageEncoding::ImageEncoding(Gdiplus::GpImage* image, const CLSID& encoder,
                             const Gdiplus::EncoderParameters* parameters) {
    bitmap_ = as_settled_bitmap(image, status_);
    if (!bitmap_) return;
    entry_ = encoder_for(encoder);
    if (!entry_.encode) {
        status_ = Gdiplus::UnknownImageFormat;
        return;
    }
    status_ = read_encoder_parameters(parameters, entry_.takes, settings_);
}

Gdiplus::Status ImageEncoding::encode(int fd) const {
    if (status_ != Gdiplus::Ok) return status_;
    return entry_.encode(*bitmap_, fd, settings_);
}

}  // namespace vcplatform
