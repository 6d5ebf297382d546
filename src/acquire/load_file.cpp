// load_file: a page from an image file named in the ANSI code page, decoded by GDI+.
#include "../frame/wide_path.h"
#include "Vellumcraft.h"
#include "page_selection.h"

namespace Vellumcrafting {

int CVellumcraft::load_file(const char* path, UINT length) {
    const WidePath name(path, length);
    if (name.status() != status_ok) return name.status();
    // A page over the pixel limit is refused from the file's facts, before its pixels are decoded.
    if (admit_page(name.name(), 0) == status_too_many_pixels) return drop_page(status_too_many_pixels);
    // The file's embedded colour-management data is not applied. The bitmap, and with it the file, is
    // released before returning.
    Gdiplus::Bitmap decoded(name.name(), FALSE);
    return import_bitmap(decoded);
}

}  // namespace Vellumcrafting
