// The BMP codec, the stand-in's own: the DIB file format read and written.
#pragma once

#include "../common/decoders.h"
#include "../common/encoders.h"

namespace vcplatform::codecs {

// Reads the file from its start.
Outcome decode_bmp(ImageFile& file, Picture& bitmap);

}  // namespace vcplatform::codecs

namespace vcplatform {

Outcome encode_bmp(const Picture& bitmap, int fd, const EncodeSettings& settings);

}  // namespace vcplatform
