// The TIFF encoder's page, and the compression of its strips on the worker pool.
#pragma once

#include <tiffio.h>

#include <cstddef>
#include <memory>

#include "../../raster/picture.h"
#include "../common/encoders.h"

namespace vcplatform {

// How the page's pixels are stored: RGB (with unassociated alpha) from any bitmap, or the 1-bit and 8-bit
// rows of an indexed one as they are, grey or with their colour map.
struct TiffForm {
    uint16_t samples = 3;  // 1, 3 or 4
    uint16_t bits = 8;     // bits a sample: 1 or 8
    uint16_t photometric = PHOTOMETRIC_RGB;
    uint16_t compression = COMPRESSION_LZW;
    bool invert = false;  // indexed rows are stored with every bit flipped (1-bit grey as MinIsWhite)
};

struct TiffPage {
    const Picture& bitmap;
    bool alpha;
    uint32_t rows_per_strip;
    TIFFOpenOptions* options;  // the message handlers of every handle
    TiffForm form;
};

struct TiffOptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// libtiff's compression for the one a save asks for; LZW for the standard one.
uint16_t libtiff_compression(TiffCompression asked);

// Options whose handles report nothing: the encoders answer an outcome instead. Null when there is no memory.
std::unique_ptr<TIFFOpenOptions, TiffOptionsDeleter> silent_tiff_options();

// Writes the bitmap as the handle's current page, strips and tags, in the form the settings ask for (and
// refusing what encode_tiff refuses), leaving the directory to be written.
Outcome write_tiff_page(TIFF* tiff, const Picture& bitmap, const EncodeSettings& settings, TIFFOpenOptions* options);

// Sets every tag of the page but its strip size, for a file of `rows` rows.
bool set_tiff_page_tags(TIFF* tiff, const TiffPage& page, uint32_t rows);

// Writes rows [first, end) of the page as the handle's rows from 0: out_of_memory or win32_error on failure.
Outcome write_tiff_rows(TIFF* tiff, const TiffPage& page, UINT first, UINT end);

// Compresses the page's strips on the pool, in bands of at least min_band strips, each band by a libtiff
// handle of its own writing into memory, and writes them to `tiff` as raw strips in order.
Outcome write_tiff_strips_on_pool(TIFF* tiff, const TiffPage& page, std::size_t strips, std::size_t min_band);

}  // namespace vcplatform
