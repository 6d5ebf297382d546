// The stand-in's file decoders. Each fills a fresh Picture with the file's first frame, its pixel
// format, palette, resolution and frame dimensions (the raw format is the format table's), and answers an outcome:
//   unknown_image_format  content that the decoder does not decode (an unsupported variant of its format)
//   generic_error        data that is truncated or corrupt
//   win32_error          the file could not be read
//   out_of_memory         the pixels can't be held
// On failure the bitmap may hold partial state; the caller discards it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "../../raster/picture.h"
#include "image_file.h"

namespace vcplatform::codecs {

// Each decoder reads the file from its start.
Outcome decode_bmp(ImageFile& file, Picture& bitmap);
Outcome decode_png(ImageFile& file, Picture& bitmap);
Outcome decode_jpeg(ImageFile& file, Picture& bitmap);
// Page `page` (from 0) of a TIFF: the IFDs before it are walked, not read; the bitmap's frame count is the
// file's. invalid_parameter when the file has no such page.
Outcome decode_tiff_page(ImageFile& file, Picture& bitmap, UINT page);
// Page 0 of a TIFF as its bitmap is made from the file. In a file of several pages, a page that reads
// straight into section pixels has its facts read and its pixels left to be decoded when first read, so
// that a caller who goes on to another page never decodes this one; only data found corrupt while decoding
// is then reported at that first read. Any other page is decoded at once.
Outcome open_tiff_first_page(ImageFile& file, Picture& bitmap);
// Frame `frame` (from 0) of a GIF, composed as a viewer shows it after every frame before it; the bitmap's
// frame count is the file's. invalid_parameter when the file has no such frame; generic_error when a frame
// after the first lies wholly off the logical screen.
Outcome decode_gif_frame(ImageFile& file, Picture& bitmap, UINT frame);

// Entry `frame` (from 0) of an icon: the directory's entries are its pages. invalid_parameter when the icon has
// no such entry.
Outcome decode_ico_frame(ImageFile& file, Picture& bitmap, UINT frame);

// Counts the pages (IFDs on the main chain) of a TIFF or BigTIFF file in constant memory. A chain that loops
// counts each of its IFDs once; a link to an IFD not wholly in the file ends it. Answers generic_error when the
// first IFD is not in the file.
// With `ifds`, also answers the IFD offset of each page when the file is small enough to be indexed (else null).
Outcome count_tiff_pages(ImageFile& file, std::uint32_t& pages,
                         std::shared_ptr<const std::vector<std::uint64_t>>* ifds = nullptr);

// Sets a palette of `levels` evenly spaced opaque greys from black to white (or white to black).
void set_grey_palette(Picture& bitmap, unsigned levels, bool white_first = false);

}  // namespace vcplatform::codecs
