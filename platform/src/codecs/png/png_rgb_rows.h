// The image data of a clean 8-bit RGB PNG, read by the stand-in itself: all IDAT chunks gathered, inflated
// at once by libdeflate (twice zlib's speed) straight into the bitmap's section pixels, unfiltered and
// widened there. libpng has read the header chunks; this takes over at the first IDAT's data.
#pragma once

#include "../../raster/picture.h"
#include "../common/image_file.h"

namespace vcplatform::codecs {

// Reads the IDAT chunks at the file's position (the data of the first, whose header libpng has read) and
// the chunks after them up to IEND, into the bitmap's section pixels (allocated for the page). Answers
// true when the file was clean: every CRC right, one zlib stream with a 32 KiB window that fills the page
// exactly and ends with the data, known filters, and only ancillary chunks between the data and IEND.
// Anything else answers false, leaving the file to libpng, whose verdict on it is the one that counts.
bool read_clean_rgb_rows(ImageFile& file, Picture& bitmap);

}  // namespace vcplatform::codecs
