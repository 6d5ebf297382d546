// The built-in encoders, by the class identifiers GDI+ gives them.
#pragma once

#include "../bitmaps/bitmap_object.h"

namespace vcplatform {

using EncodeFunction = Gdiplus::Status (*)(const Picture& picture, int fd);

// The encoder registered under this class identifier, or null.
EncodeFunction encoder_for(const CLSID& clsid);

}  // namespace vcplatform
