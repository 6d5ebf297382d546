// The icon decoder: the directory's entries, each a DIB or a PNG image.
#pragma once

#include "../common/decoders.h"

namespace vcplatform::codecs {

// Entry `frame` (from 0) of an icon: the directory's entries are its pages. invalid_parameter when the icon has
// no such entry.
Outcome decode_ico_frame(ImageFile& file, Picture& bitmap, UINT frame);

}  // namespace vcplatform::codecs
