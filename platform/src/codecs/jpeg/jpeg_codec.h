// The JPEG codec, through libjpeg-turbo.
#pragma once

#include "../common/decoders.h"
#include "../common/encoders.h"

namespace vcplatform::codecs {

// Reads the file from its start.
Outcome decode_jpeg(ImageFile& file, Picture& bitmap);

}  // namespace vcplatform::codecs

namespace vcplatform {

Outcome encode_jpeg(const Picture& bitmap, int fd, const EncodeSettings& settings);

}  // namespace vcplatform
