// Flips, and the turn-and-flip that they and the quarter turns share: GDI+ turns or mirrors a short-lived
// bitmap over the DIB block, and import_bitmap makes the result a new block of the object's own.
#include "../acquire/orientation.h"
#include "../frame/failure_record.h"
#include "../frame/page_bitmap_info.h"
#include "Vellumcraft.h"

namespace Vellumcrafting {

int CVellumcraft::flip_horizontal() { return failure::settle(rotate_flip_page(Gdiplus::RotateNoneFlipX)); }

int CVellumcraft::flip_vertical() { return failure::settle(rotate_flip_page(Gdiplus::RotateNoneFlipY)); }

int CVellumcraft::rotate_flip_page(Gdiplus::RotateFlipType type) {
    if (!image_DIB) return status_imaging_failed;
    const PageBitmapInfo info(DIB_header);
    SetLastError(0);
    Gdiplus::Bitmap bitmap(info.info(), page_pixels(image_DIB));
    // Reading the creation status also resets the kept one, so import_bitmap finds Ok.
    const Gdiplus::Status wrapped = bitmap.GetLastStatus();
    if (wrapped != Gdiplus::Ok) {
        failure::note_gdiplus(wrapped);
        return status_imaging_failed;
    }
    const Gdiplus::Status turned = bitmap.RotateFlip(type);
    if (turned != Gdiplus::Ok) {
        failure::note_gdiplus(turned);
        return status_rotate_failed;
    }
    // A pixel keeps its physical size: a quarter turn exchanges the horizontal and vertical resolutions. The
    // library sets them itself, since GDI+ may not carry them over a turn (Wine's resets a turned bitmap to
    // 96 dpi).
    const POINT before = image_resolution;
    const bool exchanged = exchanges_axes(type);
    return import_edited(bitmap, exchanged ? before.y : before.x, exchanged ? before.x : before.y);
}

int CVellumcraft::import_edited(Gdiplus::Bitmap& edited, LONG dpi_x, LONG dpi_y) {
    // A refusal leaves what GDI+ has and is not kept as the bitmap's failure.
    if (dpi_x > 0 && dpi_y > 0) {
        edited.SetResolution(static_cast<Gdiplus::REAL>(dpi_x), static_cast<Gdiplus::REAL>(dpi_y));
        edited.GetLastStatus();
    }
    return import_bitmap(edited);
}

}  // namespace Vellumcrafting
