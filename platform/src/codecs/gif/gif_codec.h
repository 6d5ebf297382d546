// The GIF codec, through giflib.
#pragma once

#include "../common/decoders.h"
#include "../common/encoders.h"

namespace vcplatform::codecs {

// Frame `frame` (from 0) of a GIF, composed as a viewer shows it after every frame before it; the bitmap's
// frame count is the file's. invalid_parameter when the file has no such frame; generic_error when a frame
// after the first lies wholly off the logical screen.
Outcome decode_gif_frame(ImageFile& file, Picture& bitmap, UINT frame);

}  // namespace vcplatform::codecs

namespace vcplatform {

Outcome encode_gif(const Picture& bitmap, int fd, const EncodeSettings& settings);

}  // namespace vcplatform
