// Scaling with antialiased filtering: GDI+ draws the page into a new bitmap of the size asked for (see
// ScaledBitmap), which import_bitmap makes a new block of the object's own. The resolution is scaled by the
// same factor, so that the page keeps its physical size.
#include "../frame/failure_record.h"
#include "../frame/page_bitmap_info.h"
#include "../frame/scaled_bitmap.h"
#include "Vellumcraft.h"

namespace Vellumcrafting {

int CVellumcraft::scale_to(UINT width, UINT height) {
    if (!image_DIB) return failure::settle(status_imaging_failed);
    // GDI+ measures in INT.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
        return failure::settle(status_imaging_failed);
    const UINT from_width = static_cast<UINT>(DIB_header.biWidth), from_height = static_cast<UINT>(DIB_header.biHeight);
    const PageBitmapInfo info(DIB_header);
    SetLastError(0);
    Gdiplus::Bitmap page(info.info(), page_pixels(image_DIB));
    const Gdiplus::Status wrapped = page.GetLastStatus();
    if (wrapped != Gdiplus::Ok) {
        failure::note_gdiplus(wrapped);
        return failure::settle(status_imaging_failed);
    }
    ScaledBitmap scaled(page, width, height, 0xff000000u);
    if (scaled.status() != status_ok) return failure::settle(scaled.status());
    return failure::settle(import_edited(scaled.bitmap(), scaled_dpi(image_resolution.x, width, from_width),
                                         scaled_dpi(image_resolution.y, height, from_height)));
}

int CVellumcraft::fit_within(UINT width, UINT height) {
    if (!image_DIB) return failure::settle(status_imaging_failed);
    if (width == 0 || height == 0) return failure::settle(status_imaging_failed);
    const UINT from_width = static_cast<UINT>(DIB_header.biWidth), from_height = static_cast<UINT>(DIB_header.biHeight);
    // Never enlarged: a page that fits already is left as it is.
    if (from_width <= width && from_height <= height) return status_ok;
    const SIZE fitted = fitted_size(from_width, from_height, width, height);
    return scale_to(static_cast<UINT>(fitted.cx), static_cast<UINT>(fitted.cy));
}

}  // namespace Vellumcrafting
