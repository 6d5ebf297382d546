// The PNG codec, through libpng.
#pragma once

#include "../common/decoders.h"
#include "../common/encoders.h"

namespace vcplatform::codecs {

// Reads the file from its start.
Outcome decode_png(ImageFile& file, Picture& bitmap);

}  // namespace vcplatform::codecs

namespace vcplatform {

Outcome encode_png(const Picture& bitmap, int fd, const EncodeSettings& settings);

}  // namespace vcplatform
