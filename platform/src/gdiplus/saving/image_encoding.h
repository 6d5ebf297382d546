// What saving a bitmap to a file and to a stream share: the bitmap settled, the encoder found and the
// encoder parameters it takes read before anything is written, and the whole encoding into an open, empty,
// seekable file.
#pragma once

#include "../bitmaps/bitmap_object.h"
#include "encoder_list.h"

namespace vcplatform {

class ImageEncoding {
public:
    // status() tells whether the save may go on.
    ImageEncoding(Gdiplus::GpImage* image, const CLSID& encoder, const Gdiplus::EncoderParameters* parameters);

    Gdiplus::Status status() const { return status_; }
    // Writes the whole bitmap into fd. Only after status() answered Ok.
    Gdiplus::Status encode(int fd) const;

private:
    Gdiplus::Status status_ = Gdiplus::Ok;
    BitmapObject* bitmap_ = nullptr;
    const codecs::FileFormat* format_ = nullptr;
    EncodeSettings settings_;
};

}  // namespace vcplatform
