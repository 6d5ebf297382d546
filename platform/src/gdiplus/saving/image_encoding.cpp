/*
 * Settles the bitmap, finds the encoder and reads its parameters, in that order, keeping the first
 * failure for encode() to answer.
 */
#include "image_encoding.h"

#include "../raster_translation.h"
#include "encoder_parameters.h"

namespace vcplatform {

ImageEncoding::ImageEncoding(Gdiplus::GpImage* image, const CLSID& encoder,
                             const Gdiplus::EncoderParameters* parameters) {
    bitmap_ = as_settled_bitmap(image, status_);
    if (!bitmap_) return;
    format_ = encoder_format(encoder);
    if (!format_) {
        status_ = Gdiplus::UnknownImageFormat;
        return;
    }
    // The reader is given the format's own takes, so the encoder has to be found first.
    status_ = read_encoder_parameters(parameters, format_->takes, settings_);
}

Gdiplus::Status ImageEncoding::encode(int fd) const {
    if (status_ != Gdiplus::Ok) return status_;
    return status_of(format_->encode(*bitmap_, fd, settings_));
}

}  // namespace vcplatform
