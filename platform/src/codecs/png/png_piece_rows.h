// The image data of a clean 8-bit RGB PNG written in pieces that stand alone, read on the worker pool: each
// piece inflated by libdeflate and unfiltered into its own rows of the bitmap's section pixels.
#pragma once

#include <cstddef>
#include <vector>

#include "../../raster/picture.h"
#include "png_piece_index.h"

namespace vcplatform::codecs {

// Reads the zlib stream (the IDAT data laid end to end) in the pieces of an index that read_piece_index has
// found consistent with it, into the bitmap's section pixels (allocated for the page). True only when the
// stream's header is sound, every piece inflates to exactly its rows and ends where the index says, the
// first row of each piece is filtered with none or sub, every filter is known and the pieces' Adler-32s
// combine to the stream's; anything else answers false, with the section's contents undefined, for the
// whole stream to be read as before. Never reads outside the stream or writes outside the section.
bool read_rgb_pieces(const BYTE* stream, std::size_t size, const std::vector<PieceEntry>& pieces, Picture& bitmap);

}  // namespace vcplatform::codecs
