// Handing the page out: the block's handle, the size of its pixel rows and a copy of them.
#include <cstring>

#include "../frame/failure_record.h"
#include "Vellumcraft.h"

namespace Vellumcrafting {

void CVellumcraft::image_DIB_pntr_get(HGLOBAL& dib) const { dib = image_DIB; }

void CVellumcraft::DIB_area_size_get(DWORD& size) const { size = DIB_header.biSizeImage; }

int CVellumcraft::DIB_area_get(void* buffer) const {
    if (!buffer) return failure::settle(status_null_pointer);
    if (!image_DIB) return failure::settle(status_no_image);
    std::memcpy(buffer, static_cast<const BYTE*>(image_DIB) + sizeof(BITMAPINFOHEADER), DIB_header.biSizeImage);
    return status_ok;
}

}  // namespace Vellumcrafting
