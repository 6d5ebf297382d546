// Saving the page with options: checked before anything is opened, the page made a bitmap of the chosen
#include "../frame/failure_record.h"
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
    if (!description) return failure::settle(status_unsupported_save_mode);
    const int checked = check_save_options(mode, options);
    if (checked != status_ok) return failure::settle(checked);
    if (!image_DIB) return failure::settle(status_null_pointer);
    DepthBitmap page(PageRows{DIB_header, page_pixels(image_DIB), image_resolution}, mode, options);
    if (page.status() != status_ok) return failure::settle(page.status());
    const EncoderSettings settings(mode, options, page);
    CLSID identifier{};
    find_encoder(description, identifier);
    FileReplacement replacement(name);
    if (replacement.status() != status_ok) {
        failure::note_system_error();
        return failure::settle(replacement.status());
    }
    SetLastError(0);
    const Gdiplus::Status saved = page.bitmap().Save(replacement.written_path(), &identifier, settings.parameters());
    if (saved != Gdiplus::Ok) {
        failure::note_gdiplus(saved);
        return failure::settle(status_save_failed);
    }
    const int committed = replacement.commit();
    if (committed != status_ok) failure::note_system_error();
    return failure::settle(committed);
}

}  // namespace Vellumcrafting
