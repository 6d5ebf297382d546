// The pages of an image file as a document takes them: counted and selected in the file's own frame
// dimension (pages for a TIFF, time for a GIF), as load_file_page() numbers them.
#pragma once

#include "Vellumcraft.h"

namespace Vellumcrafting {

// The frames of the bitmap's first frame dimension; 0 when GDI+ tells none.
UINT file_page_count(Gdiplus::Bitmap& decoded);
// Makes the page the bitmap's active frame: status_ok, status_no_such_page or status_imaging_failed.
int file_page_select(Gdiplus::Bitmap& decoded, UINT page);
// The compression of the active TIFF page as an EncoderValue, read from its Compression tag where GDI+
// gives it (Windows); 0, the encoder's default, where it does not or knows no such value.
ULONG file_page_compression(Gdiplus::Bitmap& decoded);

}  // namespace Vellumcrafting
