// The grey palettes of indexed grey pictures.
#include "decoders.h"

namespace vcplatform::codecs {

void set_grey_palette(Picture& bitmap, unsigned levels, bool white_first) {
    bitmap.palette.resize(levels);
    for (unsigned i = 0; i < levels; ++i) {
        unsigned g = levels < 2 ? 0 : i * 255 / (levels - 1);
        if (white_first) g = 255 - g;
        bitmap.palette[i] = 0xff000000u | (g << 16) | (g << 8) | g;
    }
}

}  // namespace vcplatform::codecs
