// The frames of a decoded file: how many there are, and making one of them the active frame. Shared by the
// loads and by the page-facts query, which read a file's frames alike.
#pragma once

#include "Vellumcraft.h"

namespace Vellumcrafting {

// The frames summed over the image's frame dimensions; a failed query counts as nothing. False when the
// list of dimensions can't be allocated.
bool count_frames(Gdiplus::Image& decoded, UINT& frames);

// Makes frame `page` of the file's own frame dimension (pages for TIFF, time for GIF) the active one:
// status_no_such_page past the last, status_imaging_failed when the frame can't be had. Page 0 is the
// frame an image starts on and is not selected.
int select_page(Gdiplus::Image& decoded, UINT page);

// The library's status for a failure GDI+ recorded while decoding.
inline int status_of_decoding(Gdiplus::Status recorded) {
    return recorded == Gdiplus::UnknownImageFormat ? status_unsupported_format : status_imaging_failed;
}

// Whether page `page` of the file may be decoded, from its facts alone: status_no_such_page past its last
// page, status_too_many_pixels over the pixel limit, else status_ok (a file whose facts can't be read is
// left to its decoding, which reports it).
int admit_page(const WCHAR* name, UINT page);

}  // namespace Vellumcrafting
