// Saving the page with options: checked before anything is opened, the page made a bitmap of the chosen
// depth, and the options handed to the encoder as its parameters; the file is written beside the target
// and moved over it whole, as the plain save does.
#include "../frame/failure_record.h"
#include "../frame/page_bitmap_info.h"
#include "../frame/wide_path.h"
#include "file_replacement.h"
#include "page_encoding.h"

namespace Vellumcrafting {

int CVellumcraft::save_file(const char* path, UINT length, save_mode mode, const save_options& options) const {
    const WidePath wide(path, length);
    if (wide.status() != status_ok) return wide.status();
    return save_file_named(wide.name(), mode, options);
}

int CVellumcraft::save_file(const WCHAR* path, UINT length, save_mode mode, const save_options& options) const {
    const WidePath wide(path, length);
    if (wide.status() != status_ok) return wide.status();
    return save_file_named(wide.name(), mode, options);
}

int CVellumcraft::save_file_named(const WCHAR* name, save_mode mode, const save_options& options) const {
    const PageRows rows{DIB_header, image_DIB ? page_pixels(image_DIB) : nullptr, image_resolution};
    SetLastError(0);
    return failure::settle(encode_page(
        image_DIB ? &rows : nullptr, mode, options, &find_encoder,
        [name](Gdiplus::Bitmap& bitmap, const CLSID& encoder, const Gdiplus::EncoderParameters* parameters) {
            return save_replacing(bitmap, name, encoder, parameters);
        }));
}

}  // namespace Vellumcrafting
