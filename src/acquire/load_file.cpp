// load_file: a page from an image file named in the ANSI code page or in UTF-16, decoded by GDI+.
#include "../frame/wide_path.h"
#include "Vellumcraft.h"

namespace Vellumcrafting {

int CVellumcraft::load_file(const char* path, UINT length) {
    const WidePath name(path, length);
    if (name.status() != status_ok) return name.status();
    return load_file_named(name.name());
}

int CVellumcraft::load_file(const WCHAR* path, UINT length) {
    const WidePath name(path, length);
    if (name.status() != status_ok) return name.status();
    return load_file_named(name.name());
}

int CVellumcraft::load_file_named(const WCHAR* name) {
    // The file's embedded colour-management data is not applied. The bitmap, and with it the file, is
    // released before returning.
    Gdiplus::Bitmap decoded(name, FALSE);
    return import_bitmap(decoded);
}

}  // namespace Vellumcrafting
