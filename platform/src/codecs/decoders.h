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
// is closed before this returns.
Gdiplus::Status decode_image_file(const char* path, BitmapObject& bitmap);

// Each decoder reads the file from its start.
Gdiplus::Status decode_bmp(ImageFile& file, BitmapObject& bitmap);
Gdiplus::Status decode_png(ImageFile& file, BitmapObject& bitmap);
Gdiplus::Status decode_jpeg(ImageFile& file, BitmapObject& bitmap);
Gdiplus::Status decode_tiff(ImageFile& file, BitmapObject& bitmap);
Gdiplus::Status decode_gif(ImageFile& file, BitmapObject& bitmap);

// Counts the pages (IFDs on the main chain) of a TIFF or BigTIFF file in constant memory. A chain that loops
// counts each of its IFDs once. Answers GenericError when the chain leaves the file.
Gdiplus::Status count_tiff_pages(ImageFile& file, std::uint32_t& pages);

// Sets a palette of `levels` evenly spaced opaque greys from black to white (or white to black).
void set_grey_palette(BitmapObject& bitmap, unsigned levels, bool white_first = false);

}  // namespace vcplatform::codecs
