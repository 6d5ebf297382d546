// load_file_page: load_file for one page of a file of several, the page made the decoded bitmap's active
// frame before the import. The page number is checked against the file's facts before anything is decoded
// and before the old page is released.
#include "../frame/failure_record.h"
#include "../frame/wide_path.h"
#include "Vellumcraft.h"

namespace Vellumcrafting {

int CVellumcraft::load_file_page(const char* path, UINT length, UINT page) {
    const WidePath name(path, length);
    if (name.status() != status_ok) return name.status();
    UINT orientation = 1;
    return load_named(name.name(), load_options{page}, orientation);
}

int CVellumcraft::load_file_page(const WCHAR* path, UINT length, UINT page) {
    const WidePath name(path, length);
    if (name.status() != status_ok) return name.status();
    UINT orientation = 1;
    return load_named(name.name(), load_options{page}, orientation);
}

}  // namespace Vellumcrafting
