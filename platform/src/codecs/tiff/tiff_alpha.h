// TIFF pages of grey or RGB samples of 8 or 16 bits with an alpha sample, associated or not, in strips or
// tiles of any compression, planes together or apart: read a piece at a time into 32-bit rows. Pages of
// 8-bit RGB without alpha in tiles or in planes apart are read the same way straight into section pixels.
#pragma once

#include <tiffio.h>

#include "../../raster/picture.h"
#include "tiff_bands.h"

namespace vcplatform::codecs {

// Whether read_alpha can read the page.
bool reads_alpha(const PageFacts& f);

// Reads the page at the handle's directory into an ARGB bitmap (PARGB when the alpha is associated), each
// 16-bit sample by its high byte. generic_error when a piece can't be read.
Outcome read_alpha(TIFF* tiff, const PageFacts& f, Picture& bitmap);

// Whether read_rgb_pieces can read the page: 8-bit RGB without alpha, in tiles or with its planes apart.
bool reads_rgb_pieces(const PageFacts& f);
// Reads such a page into section pixels. generic_error when a piece can't be read.
// Bands of pieces are read on the pool, each through a handle of its own on the IFD at `directory`.
Outcome read_rgb_pieces(TIFF* tiff, const ImageFile& file, toff_t directory, const PageFacts& f, Picture& bitmap);

}  // namespace vcplatform::codecs
