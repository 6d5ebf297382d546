// The stand-in's file decoders. Each fills a fresh BitmapObject with the file's first frame, its pixel
// format, palette, resolution, raw format and frame dimensions, and answers a GDI+ status:
//   UnknownImageFormat  content that the decoder does not decode (an unsupported variant of its format)
//   GenericError        data that is truncated or corrupt
//   Win32Error          the file could not be read
//   OutOfMemory         the pixels can't be held
// On failure the bitmap may hold partial state; the caller discards it.
#pragma once

#include <cstdint>

#include "../gdiplus/bitmap_object.h"
#include "image_file.h"

namespace vcplatform::codecs {

// Opens the file, picks the decoder by the file's first bytes (never by its name) and decodes it. The file
// is closed before this returns; the bitmap's source names it, so that it can be decoded again.
Gdiplus::Status decode_image_file(const char* path, BitmapObject& bitmap);
// The same for frame `frame` (from 0) of the file. InvalidParameter when the file has no such frame.
Gdiplus::Status decode_image_frame(const char* path, BitmapObject& bitmap, UINT frame);

// Decodes a frame of a bitmap's source again into a fresh bitmap, as decode_image_frame does; Win32Error
// when the file at the source's path is no longer the one first decoded.
Gdiplus::Status decode_again(const ImageSource& source, UINT frame, BitmapObject& bitmap);

// Each decoder reads the file from its start.
Gdiplus::Status decode_bmp(ImageFile& file, BitmapObject& bitmap);
Gdiplus::Status decode_png(ImageFile& file, BitmapObject& bitmap);
Gdiplus::Status decode_jpeg(ImageFile& file, BitmapObject& bitmap);
// Page `page` (from 0) of a TIFF: the IFDs before it are walked, not read; the bitmap's frame count is the
// file's. InvalidParameter when the file has no such page.
Gdiplus::Status decode_tiff_page(ImageFile& file, BitmapObject& bitmap, UINT page);
// Frame `frame` (from 0) of a GIF, composed as a viewer shows it after every frame before it; the bitmap's
// frame count is the file's. InvalidParameter when the file has no such frame; GenericError when a frame
// after the first lies wholly off the logical screen.
Gdiplus::Status decode_gif_frame(ImageFile& file, BitmapObject& bitmap, UINT frame);

// Counts the pages (IFDs on the main chain) of a TIFF or BigTIFF file in constant memory. A chain that loops
// counts each of its IFDs once; a link to an IFD not wholly in the file ends it. Answers GenericError when the
// first IFD is not in the file.
Gdiplus::Status count_tiff_pages(ImageFile& file, std::uint32_t& pages);

// Sets a palette of `levels` evenly spaced opaque greys from black to white (or white to black).
void set_grey_palette(BitmapObject& bitmap, unsigned levels, bool white_first = false);

}  // namespace vcplatform::codecs
