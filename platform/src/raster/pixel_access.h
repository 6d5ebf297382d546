// Reading a bitmap's pixels in any of its formats as straight (not premultiplied) ARGB.
#pragma once

#include "picture.h"

namespace vcplatform {

bool pixel_format_supported(PixelFormat format);

// Row y (0 is the top row) as width ARGB values.
void read_row_argb(const Picture& bitmap, UINT y, ARGB* out);
ARGB read_pixel_argb(const Picture& bitmap, UINT x, UINT y);

// A greyscale ramp for indexed bitmaps made without a colour table.
void set_default_palette(Picture& bitmap);

}  // namespace vcplatform
