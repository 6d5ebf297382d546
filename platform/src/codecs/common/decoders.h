// What the stand-in's file decoders share (each format declares its own in its folder). Each fills a fresh Picture with
// the file's first frame, its pixel format, palette, resolution and frame dimensions (the raw format is the format
// table's), and answers an outcome:
//   unknown_image_format  content that the decoder does not decode (an unsupported variant of its format)
//   generic_error        data that is truncated or corrupt
//   win32_error          the file could not be read
//   out_of_memory         the pixels can't be held
// On failure the bitmap may hold partial state; the caller discards it.
#pragma once

#include "../../raster/picture.h"
#include "image_file.h"

namespace vcplatform::codecs {

// Sets a palette of `levels` evenly spaced opaque greys from black to white (or white to black).
void set_grey_palette(Picture& bitmap, unsigned levels, bool white_first = false);

}  // namespace vcplatform::codecs
