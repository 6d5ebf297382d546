// Rotation by quarter turns: GDI+ turns a short-lived bitmap over the DIB block, and import_bitmap makes
// the turned page a new block of the object's own.
#include "../frame/failure_record.h"
#include "../frame/page_bitmap_info.h"
#include "Vellumcraft.h"

namespace Vellumcrafting {
namespace {

// The turned page keeps the size of its pixels: a quarter turn exchanges the horizontal and vertical
// resolutions, a half turn keeps them. The library sets them on the turned bitmap itself, since GDI+ may
// not carry them over a turn (Wine's resets a turned bitmap to 96 dpi). A refusal leaves what GDI+ has and
// is not kept as the bitmap's failure.
void carry_resolution_onto(Gdiplus::Bitmap& bitmap, const POINT& before, UINT quarter_turns) {
    if (before.x <= 0 || before.y <= 0) return;
    const bool exchanged = quarter_turns % 2 == 1;
    const LONG x = exchanged ? before.y : before.x, y = exchanged ? before.x : before.y;
    bitmap.SetResolution(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y));
    bitmap.GetLastStatus();
}

}  // namespace

int CVellumcraft::rotate_multiple_90(UINT quarter_turns) {
    const UINT turns = quarter_turns % 4;
    if (turns == 0) return status_ok;
    if (!image_DIB) return failure::settle(status_imaging_failed);
    const PageBitmapInfo info(DIB_header);
    SetLastError(0);
    Gdiplus::Bitmap bitmap(info.info(), page_pixels(image_DIB));
    // Reading the creation status also resets the kept one, so import_bitmap finds Ok.
    const Gdiplus::Status wrapped = bitmap.GetLastStatus();
    if (wrapped != Gdiplus::Ok) {
        failure::note_gdiplus(wrapped);
        return failure::settle(status_imaging_failed);
    }
    const POINT resolution = image_resolution;
    const int turned = rotate_bitmap(bitmap, turns);
    if (turned != status_ok) return failure::settle(turned);
    carry_resolution_onto(bitmap, resolution, turns);
    return failure::settle(import_bitmap(bitmap));
}

int CVellumcraft::rotate_bitmap(Gdiplus::Bitmap& bitmap, UINT quarter_turns) {
    static const Gdiplus::RotateFlipType clockwise[] = {Gdiplus::RotateNoneFlipNone, Gdiplus::Rotate90FlipNone,
                                                        Gdiplus::Rotate180FlipNone, Gdiplus::Rotate270FlipNone};
    const Gdiplus::Status turned = bitmap.RotateFlip(clockwise[quarter_turns % 4]);
    if (turned != Gdiplus::Ok) {
        failure::note_gdiplus(turned);
        return status_rotate_failed;
    }
    return status_ok;
}

}  // namespace Vellumcrafting
