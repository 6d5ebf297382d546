// One zlib stream made of pieces deflated apart. Each piece is raw deflate that starts with an empty
// dictionary and ends on a byte boundary (a full flush; the last piece ends the stream), so the pieces laid
// end to end between a zlib header and the Adler-32 of all the input, combined from theirs, are one valid
// stream, and each piece can be inflated without the ones before it.
#pragma once

#include <zlib.h>

#include <array>
#include <cstddef>
#include <memory>

#include "vcplatform/windows.h"

namespace vcplatform {

struct DeflatedPiece {
    std::unique_ptr<BYTE[]> bytes;
    std::size_t size = 0;
    uLong adler = 0;  // of the piece's input alone
    std::size_t input_size = 0;
};

// The levels a piece may be deflated at. Which compresses better depends on the rows: on fine grain zlib's
// greedy level 3 beats its lazy levels, on smooth colour level 4 saves a tenth of the file. A sample of the
// piece's first bytes decides, deflated at both; a piece no larger than the sample is deflated at first only.
struct PieceLevels {
    int first = Z_DEFAULT_COMPRESSION;  // kept where the sample comes out the same
    int second = Z_DEFAULT_COMPRESSION;
    std::size_t sample = 0;
};

// Deflates one piece with strategy at whichever of the levels its sample chose. The choice follows from the
// input alone. False when memory ran out.
bool deflate_piece(const BYTE* input, std::size_t input_size, bool last, PieceLevels levels, int strategy,
                   DeflatedPiece& piece);

// Whichever of the levels deflates sample smaller (first on a tie, or when memory ran out), for a stream
// that another deflater makes.
int smaller_level(const BYTE* sample, std::size_t size, PieceLevels levels, int strategy);

// The two bytes that open a zlib stream of a 32 KiB window compressed at level, as zlib writes them.
std::array<BYTE, 2> zlib_header(int level);

}  // namespace vcplatform
