// load_file: a page from an image file named in the ANSI code page or in UTF-16, decoded by GDI+.
#include "../frame/wide_path.h"
#include "Vellumcraft.h"

namespace Vellumcrafting {

int CVellumcraft::load_file(const char* path, UINT length) {
    const WidePath name(path, length);
    if (name.status() != status_ok) return name.status();
    UINT orientation = 1;
    return load_named(name.name(), load_options{}, orientation);
}

int CVellumcraft::load_file(const WCHAR* path, UINT length) {
    const WidePath name(path, length);
    if (name.status() != status_ok) return name.status();
    UINT orientation = 1;
    return load_named(name.name(), load_options{}, orientation);
}

}  // namespace Vellumcrafting
