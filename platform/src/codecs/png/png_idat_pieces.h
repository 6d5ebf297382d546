// A PNG's image data deflated in pieces of rows on the worker pool: the rows are filtered with libpng's
// adaptive choice, each piece is one IDAT chunk, and together they make one zlib stream (see
// zlib_pieces.h). Each piece stands alone, its first row filtered with none or sub, and the index chunk
// after the last IDAT says where each begins (png_piece_index.h), so that a reader can inflate them on as
// many threads. The pieces follow from the picture's size alone, so the file does not depend on the number
// of threads.
#pragma once

#include <cstddef>

#include "../../raster/picture.h"
#include "../common/encoder_output.h"
#include "../common/zlib_pieces.h"

namespace vcplatform {

// How a picture's filtered rows fall into pieces.
struct IdatPieces {
    std::size_t stride = 0;  // a filtered row: its filter byte and its pixels
    UINT rows_per_piece = 0;
    std::size_t count = 0;  // below two, the picture is not worth splitting
};

IdatPieces split_into_pieces(const Picture& bitmap, bool alpha);

// Writes the IDAT chunks of the bitmap's rows (RGB, or RGBA with alpha), each piece compressed with strategy
// at the level its sample chose, and the index chunk after them.
// out_of_memory or win32_error (a failed write) leave the file part written.
Outcome write_idat_pieces(const Picture& bitmap, bool alpha, const IdatPieces& layout, PieceLevels levels, int strategy,
                          FdWriter& out);

}  // namespace vcplatform
