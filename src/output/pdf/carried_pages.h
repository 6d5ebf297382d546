// Pages that PDF carries as their files hold them, found from the files' headers alone. Each reader answers
// true only for a file of its kind whose page the container can embed byte for byte, with the page's facts
// filled; anything it can't vouch for (another kind, a feature PDF's filters lack, a header that contradicts
// itself or points outside the file) answers false, and the page is then decoded and encoded instead.
#pragma once

#include "pdf_image.h"

namespace Vellumcrafting::pdf {

// A baseline or progressive JPEG of 8-bit grey, YCbCr/RGB or CMYK samples: the whole file, /DCTDecode.
bool read_jpeg_page(ByteSource& source, PageImages& page);

// A non-interlaced PNG without alpha or transparency: its IDAT data, /FlateDecode with PNG predictors.
bool read_png_page(ByteSource& source, PageImages& page);

// Where the previous page's directory lay, so that walking to the next page of the same file does not start
// again from the first.
struct TiffPagePlace {
    UINT page = 0;
    ULONGLONG directory = 0;    // 0: not known
    bool past_last = false;     // the chain of directories ended, whole, before the page asked for
    bool little_endian = true;  // the file's byte order, read with its first page
};

// A bilevel CCITT G4 page of a classic TIFF, in strips, most significant bit first, upright: one image a
// strip, /CCITTFaxDecode K -1. `place` is read as a starting point when it lies at or before `page`, and
// receives this page's directory.
bool read_g4_tiff_page(ByteSource& source, UINT page, PageImages& images, TiffPagePlace& place);

}  // namespace Vellumcrafting::pdf
