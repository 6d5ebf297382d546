// Cropping to an inclusive rectangle: a GDI+ bitmap over just the rectangle's pixels of the DIB block (its
// rows bottom-up, so the stride is negative), which import_bitmap makes a new block of the object's own.
// Nothing is copied before the import.
#include "../frame/failure_record.h"
#include "../frame/page_bitmap_info.h"
#include "Vellumcraft.h"

namespace Vellumcrafting {

int CVellumcraft::crop(RECT rect) {
    if (!image_DIB) return failure::settle(status_imaging_failed);
    const LONG width = DIB_header.biWidth, height = DIB_header.biHeight;
    // A rectangle that leaves the page, or is empty, is refused and the page kept.
    if (rect.left < 0 || rect.top < 0 || rect.right >= width || rect.bottom >= height || rect.left > rect.right ||
        rect.top > rect.bottom)
        return failure::settle(status_imaging_failed);
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t(3);
    // The rectangle's top row is the block's row height - 1 - top.
    BYTE* top_row = page_pixels(image_DIB) + static_cast<std::size_t>(height - 1 - rect.top) * stride +
                    static_cast<std::size_t>(rect.left) * 3;
    SetLastError(0);
    Gdiplus::Bitmap part(rect.right - rect.left + 1, rect.bottom - rect.top + 1, -static_cast<INT>(stride),
                         PixelFormat24bppRGB, top_row);
    const Gdiplus::Status wrapped = part.GetLastStatus();
    if (wrapped != Gdiplus::Ok) {
        failure::note_gdiplus(wrapped);
        return failure::settle(status_imaging_failed);
    }
    return failure::settle(import_edited(part, image_resolution.x, image_resolution.y));
}

}  // namespace Vellumcrafting
