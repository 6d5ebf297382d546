// The plain save, the output formats' encoder descriptions, and finding an encoder by its description.
#include <memory>
#include <new>

#include "Vellumcraft.h"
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

// The plain save is the save with every option at its default, which hands the encoder the block itself and
// no parameters.
int CVellumcraft::save_file(const char* path, UINT length, save_mode mode) const {
    return save_file(path, length, mode, save_options{});
}

int CVellumcraft::save_file(const WCHAR* path, UINT length, save_mode mode) const {
    return save_file(path, length, mode, save_options{});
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
