// save_memory: save_file's encoding with options, written into a stream over memory and copied into the
// host's file. The default options write what the plain save writes.
#include "../frame/memory_stream.h"
#include "../frame/page_bitmap_info.h"
#include "page_encoding.h"

namespace Vellumcrafting {

int CVellumcraft::save_memory(CMemoryFile& file, save_mode mode) const {
    return save_memory(file, mode, save_options{});
}

int CVellumcraft::save_memory(CMemoryFile& file, save_mode mode, const save_options& options) const {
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
    MemoryStream stream;
    const int opened = stream.open_empty();
    if (opened != status_ok) return opened;
    if (page.bitmap().Save(stream.get(), &identifier, settings.parameters()) != Gdiplus::Ok) return status_save_failed;
    return stream.copy_to(file);
}

}  // namespace Vellumcrafting
