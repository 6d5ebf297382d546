// The TIFF codec, through libtiff.
#pragma once

#include <memory>

#include "../common/decoders.h"
#include "../common/encoders.h"

namespace vcplatform::codecs {

// Page `page` (from 0) of a TIFF: the IFDs before it are walked, not read; the bitmap's frame count is the
// file's. invalid_parameter when the file has no such page.
Outcome decode_tiff_page(ImageFile& file, Picture& bitmap, UINT page);
// Page 0 of a TIFF as its bitmap is made from the file. In a file of several pages, a page that reads
// straight into section pixels has its facts read and its pixels left to be decoded when first read, so
// that a caller who goes on to another page never decodes this one; only data found corrupt while decoding
// is then reported at that first read. Any other page is decoded at once.
Outcome open_tiff_first_page(ImageFile& file, Picture& bitmap);

}  // namespace vcplatform::codecs

namespace vcplatform {

Outcome encode_tiff(const Picture& bitmap, int fd, const EncodeSettings& settings);
// A TIFF of many pages written one page at a time into an open, empty file that stays the caller's; null
// when there is no memory.
std::unique_ptr<PageDocument> open_tiff_document(int fd);

}  // namespace vcplatform
