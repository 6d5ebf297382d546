// Loading with options, which every load of a page goes through: the page selected before the old page is
// let go, its orientation read, then turned upright, scaled to the target size and laid over the background
// as the options ask, and taken in by import_bitmap.
#include <memory>
#include <new>
#include <utility>

#include "../frame/failure_record.h"
#include "../frame/memory_stream.h"
#include "../frame/scaled_bitmap.h"
#include "../frame/wide_path.h"
#include "Vellumcraft.h"
#include "orientation.h"
#include "page_selection.h"

namespace Vellumcrafting {

namespace {

// A COLORREF (0x00BBGGRR, the top byte ignored) as opaque ARGB.
Gdiplus::ARGB opaque_argb(DWORD colour) {
    const DWORD red = colour & 0xffu, green = (colour >> 8) & 0xffu, blue = (colour >> 16) & 0xffu;
    return 0xff000000u | (red << 16) | (green << 8) | blue;
}

// What load_decoded answers for an image opened for its facts that it leaves to a bitmap to take in.
constexpr int not_taken_in = -1;

// Turns the decoded page upright. A pixel keeps its size: the resolution (dpi_x, dpi_y) is exchanged by a
// quarter turn here and set on the bitmap, since GDI+ may not carry it over a turn.
int turn_upright(Gdiplus::Image& decoded, Gdiplus::Bitmap* bitmap, UINT orientation, Gdiplus::REAL& dpi_x,
                 Gdiplus::REAL& dpi_y) {
    const Gdiplus::RotateFlipType turn = upright_turn(orientation);
    if (turn == Gdiplus::RotateNoneFlipNone) return status_ok;
    if (decoded.RotateFlip(turn) != Gdiplus::Ok) {
        decoded.GetLastStatus();
        return status_rotate_failed;
    }
    if (exchanges_axes(turn)) std::swap(dpi_x, dpi_y);
    if (bitmap && dpi_x > 0 && dpi_y > 0) bitmap->SetResolution(dpi_x, dpi_y);
    decoded.GetLastStatus();
    return status_ok;
}

}  // namespace

int CVellumcraft::load_decoded(Gdiplus::Image& decoded, Gdiplus::Bitmap* bitmap, const load_options& options,
                               UINT& orientation) {
    orientation = 1;
    const Gdiplus::Status recorded = decoded.GetLastStatus();
    const Gdiplus::ARGB background = opaque_argb(options.background);
    // A file that does not decode goes on to import_bitmap, which reports it.
    if (recorded != Gdiplus::Ok) return bitmap ? import_bitmap(*bitmap, recorded, background) : not_taken_in;
    const int selected = select_page(decoded, options.page);
    if (selected != status_ok) return selected;
    const UINT found = page_orientation(decoded);
    const UINT stored_width = decoded.GetWidth(), stored_height = decoded.GetHeight();
    decoded.GetLastStatus();
    const bool fitted = options.fit_width > 0 && options.fit_height > 0 &&
                        (stored_width > options.fit_width || stored_height > options.fit_height ||
                         (options.upright && (stored_height > options.fit_width || stored_width > options.fit_height)));
    // An image opened for its facts alone is taken in only fitted: anything else is a bitmap's to make.
    if (!fitted && !bitmap) return not_taken_in;
    Gdiplus::REAL dpi_x = decoded.GetHorizontalResolution(), dpi_y = decoded.GetVerticalResolution();
    decoded.GetLastStatus();
    if (options.upright) {
        const int turned = turn_upright(decoded, bitmap, found, dpi_x, dpi_y);
        if (turned != status_ok) return turned;
    }
    const UINT width = decoded.GetWidth(), height = decoded.GetHeight();
    decoded.GetLastStatus();
    int status = status_ok;
    if (width <= options.fit_width && height <= options.fit_height) {
        if (!bitmap) return not_taken_in;
        status = import_bitmap(*bitmap, Gdiplus::Ok, background);
    } else if (!fitted) {
        status = import_bitmap(*bitmap, Gdiplus::Ok, background);
    } else {
        // Drawn straight to the target size, so that no block of the full size is made.
        const SIZE size = fitted_size(width, height, options.fit_width, options.fit_height);
        ScaledBitmap scaled(decoded, static_cast<UINT>(size.cx), static_cast<UINT>(size.cy), background);
        if (scaled.status() != status_ok) return scaled.status();
        const LONG x = scaled_dpi(static_cast<LONG>(dpi_x + 0.5f), static_cast<UINT>(size.cx), width);
        const LONG y = scaled_dpi(static_cast<LONG>(dpi_y + 0.5f), static_cast<UINT>(size.cy), height);
        status = import_edited(scaled.bitmap(), x, y);
        // The page count is the file's, not the scaled bitmap's.
        UINT frames = 0;
        if (status == status_ok && count_frames(decoded, frames)) page_count = frames;
    }
    if (status == status_ok) orientation = found;
    return status;
}

int CVellumcraft::load_named(const WCHAR* name, const load_options& options, UINT& orientation) {
    orientation = 1;
    // A page over the pixel limit is refused from the file's facts, before its pixels are decoded.
    const int admitted = admit_page(name, options.page);
    if (admitted == status_too_many_pixels) return failure::settle(drop_page(admitted));
    if (admitted != status_ok) return failure::settle(admitted);
    // For a target size the file is opened for its facts first, so that GDI+ may decode it smaller where the
    // format can shrink while decoding; what that can't take in is decoded whole.
    if (options.fit_width > 0 && options.fit_height > 0) {
        SetLastError(0);
        Gdiplus::Image opened(name, FALSE);
        const int taken = load_decoded(opened, nullptr, options, orientation);
        if (taken != not_taken_in) return failure::settle(taken);
    }
    // The file's embedded colour-management data is not applied. The bitmap, and with it the file, is
    // released before returning.
    SetLastError(0);
    Gdiplus::Bitmap decoded(name, FALSE);
    return failure::settle(load_decoded(decoded, &decoded, options, orientation));
}

int CVellumcraft::load_file(const char* path, UINT length, const load_options& options, UINT& orientation) {
    orientation = 1;
    const WidePath name(path, length);
    if (name.status() != status_ok) return name.status();
    return load_named(name.name(), options, orientation);
}

int CVellumcraft::load_file(const WCHAR* path, UINT length, const load_options& options, UINT& orientation) {
    orientation = 1;
    const WidePath name(path, length);
    if (name.status() != status_ok) return name.status();
    return load_named(name.name(), options, orientation);
}

int CVellumcraft::load_memory(const void* bytes, SIZE_T length, const load_options& options, UINT& orientation) {
    orientation = 1;
    MemoryStream stream;
    const int opened = stream.open_copy(bytes, length);
    if (opened != status_ok) return failure::settle(opened);
    SetLastError(0);
    Gdiplus::Bitmap decoded(stream.get(), FALSE);
    return failure::settle(load_decoded(decoded, &decoded, options, orientation));
}

}  // namespace Vellumcrafting
