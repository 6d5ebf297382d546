// The pages of an image file as a document takes them: selected in the file's own frame dimension (pages for
// a TIFF, time for a GIF), as load_file_page() numbers them, and the compression GDI+ reads from them.
#pragma once

#include "Vellumcraft.h"

namespace Vellumcrafting {

// Makes the page the image's active frame, page 0 too (an image shown on another page goes back to it):
// status_ok, status_no_such_page or status_imaging_failed.
int file_page_select(Gdiplus::Image& decoded, UINT page);
// The compression of the active TIFF page as an EncoderValue, read from its Compression tag where GDI+
// gives it (Windows); 0, the encoder's default, where it does not or knows no such value.
ULONG file_page_compression(Gdiplus::Image& decoded);

}  // namespace Vellumcrafting
