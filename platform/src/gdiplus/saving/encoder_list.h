// The built-in encoders, by the class identifiers GDI+ gives them.
#pragma once

#include "../../codecs/common/encoders.h"
#include "../bitmaps/bitmap_object.h"

namespace vcplatform {

using EncodeFunction = Gdiplus::Status (*)(const Picture& picture, int fd, const EncodeSettings& settings);

struct EncoderEntry {
    EncodeFunction encode;
    unsigned takes;  // EncoderTakes
};

// The encoder registered under this class identifier; a null function when there is none.
EncoderEntry encoder_for(const CLSID& clsid);

}  // namespace vcplatform
