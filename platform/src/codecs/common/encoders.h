// The encoders behind GdipSaveImageToFile. Each writes the whole bitmap in its format, with the
// format's default settings and the bitmap's resolution, to an open, empty, seekable file. The file
// descriptor stays the caller's: no encoder closes it.
#pragma once

#include "../../raster/picture.h"

namespace vcplatform {

Gdiplus::Status encode_bmp(const Picture& bitmap, int fd);
Gdiplus::Status encode_jpeg(const Picture& bitmap, int fd);
Gdiplus::Status encode_gif(const Picture& bitmap, int fd);
Gdiplus::Status encode_tiff(const Picture& bitmap, int fd);
Gdiplus::Status encode_png(const Picture& bitmap, int fd);

}  // namespace vcplatform
