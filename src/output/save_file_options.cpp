// Saving the page with options: checked before anything is opened, the page made a bitmap of the chosen
// depth, and the options handed to the encoder as its parameters; the file is written beside the target
// and moved over it whole, as the plain save does.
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
    const WCHAR* description = format_description(mode);
    if (!description) return status_unsupported_save_mode;
    const int checked = check_save_options(mode, options);
    if (checked != status_ok) return checked;
    if (!image_DIB) return status_null_pointer;
    DepthBitmap page(PageRows{DIB_header, page_pixels(image_DIB), image_resolution}, mode, options);
    if (page.status() != status_ok) return page.status();
    const EncoderSettings settings(mode, options, page);
    CLSID identifier{};
    find_encoder(description, identifier);
    FileReplacement replacement(name);
    if (replacement.status() != status_ok) return replacement.status();
    if (page.bitmap().Save(replacement.written_path(), &identifier, settings.parameters()) != Gdiplus::Ok)
        return status_save_failed;
    return replacement.commit();
}

}  // namespace Vellumcrafting
