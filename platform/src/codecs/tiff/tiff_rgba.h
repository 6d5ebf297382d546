// TIFF pages in any layout libtiff's RGBA interface reads, into 32-bit rows.
#pragma once

#include <tiffio.h>

#include "../../raster/picture.h"
#include "../common/image_file.h"
#include "tiff_bands.h"

namespace vcplatform::codecs {

// Reads the page at the handle's directory (the IFD at offset `directory` of the file, 0 for the first)
// through the RGBA interface into a 32-bit bitmap: premultiplied when the page has alpha.
// unknown_image_format when the interface can't read it.
Outcome read_rgba(TIFF* tiff, const ImageFile& file, toff_t directory, const PageFacts& f, Picture& bitmap);

}  // namespace vcplatform::codecs
