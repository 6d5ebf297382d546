// The JPEG codec, through libjpeg-turbo.
#pragma once

#include "../common/decoders.h"
#include "../common/encoders.h"

namespace vcplatform::codecs {

// Reads the file from its start.
Outcome decode_jpeg(ImageFile& file, Picture& bitmap);
// A JPEG decoded reduced by DCT scaling (1/2, 1/4 or 1/8) to the smallest size that is still at least
// min_width x min_height, for a picture drawn that much smaller: not_implemented when no reduction is.
Outcome decode_jpeg_reduced(ImageFile& file, Picture& bitmap, UINT min_width, UINT min_height);

}  // namespace vcplatform::codecs

namespace vcplatform {

Outcome encode_jpeg(const Picture& bitmap, int fd, const EncodeSettings& settings);

}  // namespace vcplatform
