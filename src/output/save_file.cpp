// Saving the page: the path converted, the DIB block wrapped in a short-lived GDI+ bitmap, the encoder
// found by its format description, and the file written beside the target and moved over it whole.
#include <memory>
#include <new>

#include "../frame/failure_record.h"
#include "../frame/page_bitmap_info.h"
#include "../frame/wide_path.h"
#include "Vellumcraft.h"
#include "file_replacement.h"
#include "output_text.h"
#include "page_encoding.h"

namespace Vellumcrafting {

const WCHAR* format_description(CVellumcraft::save_mode mode) {
    switch (mode) {
        case CVellumcraft::save_mode_bmp:
            return VELLUMCRAFT_WIDE("BMP");
        case CVellumcraft::save_mode_tiff:
            return VELLUMCRAFT_WIDE("TIFF");
        case CVellumcraft::save_mode_jpeg:
            return VELLUMCRAFT_WIDE("JPEG");
        case CVellumcraft::save_mode_png:
            return VELLUMCRAFT_WIDE("PNG");
        default:
            return nullptr;
    }
}

int CVellumcraft::save_file(const char* path, UINT length, save_mode mode) const {
    const WidePath wide(path, length);
    if (wide.status() != status_ok) return wide.status();
    return save_file_named(wide.name(), mode);
}

int CVellumcraft::save_file(const WCHAR* path, UINT length, save_mode mode) const {
    const WidePath wide(path, length);
    if (wide.status() != status_ok) return wide.status();
    return save_file_named(wide.name(), mode);
}

int CVellumcraft::save_file_named(const WCHAR* name, save_mode mode) const {
    const WCHAR* description = format_description(mode);
    if (!description) return failure::settle(status_unsupported_save_mode);
    return failure::settle(save_DIB(name, description));
}

int CVellumcraft::save_DIB(const WCHAR* path, const WCHAR* description) const {
    const PageBitmapInfo info(DIB_header);
    if (!image_DIB) return status_null_pointer;
    SetLastError(0);
    Gdiplus::Bitmap bitmap(info.info(), page_pixels(image_DIB));
    const Gdiplus::Status wrapped = bitmap.GetLastStatus();
    if (wrapped != Gdiplus::Ok) {
        failure::note_gdiplus(wrapped);
        return status_imaging_failed;
    }
    // A refused resolution leaves the bitmap's own; the save goes on.
    bitmap.SetResolution(static_cast<Gdiplus::REAL>(image_resolution.x),
                         static_cast<Gdiplus::REAL>(image_resolution.y));
    CLSID identifier{};
    find_encoder(description, identifier);
    return save_replacing(bitmap, path, identifier, nullptr);
}

void CVellumcraft::find_encoder(const WCHAR* description, CLSID& identifier) {
    UINT count = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return;
    // Whole records, so that the array at the start of the buffer is aligned as records are.
    const std::size_t records =
        (static_cast<std::size_t>(size) + sizeof(Gdiplus::ImageCodecInfo) - 1) / sizeof(Gdiplus::ImageCodecInfo);
    std::unique_ptr<Gdiplus::ImageCodecInfo[]> encoders(new (std::nothrow) Gdiplus::ImageCodecInfo[records]);
    if (!encoders) return;
    if (Gdiplus::GetImageEncoders(count, size, encoders.get()) != Gdiplus::Ok) return;
    // Only records that lie wholly in the buffer are read.
    const std::size_t listed =
        count < size / sizeof(Gdiplus::ImageCodecInfo) ? count : size / sizeof(Gdiplus::ImageCodecInfo);
    for (std::size_t i = 0; i < listed; ++i) {
        if (wide_equal(encoders[i].FormatDescription, description)) {
            identifier = encoders[i].Clsid;
            return;
        }
    }
}

}  // namespace Vellumcrafting
