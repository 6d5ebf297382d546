// load_file_page: load_file for one page of a file of several, the page made the decoded bitmap's active
// frame before the import. The page number is checked against the file's facts before anything is decoded
// and before the old page is released.
#include "../frame/wide_path.h"
#include "Vellumcraft.h"
#include "page_selection.h"

namespace Vellumcrafting {

int CVellumcraft::load_file_page(const char* path, UINT length, UINT page) {
    const WidePath name(path, length);
    if (name.status() != status_ok) return name.status();
    const int admitted = admit_page(name.name(), page);
    if (admitted == status_too_many_pixels) return drop_page(admitted);
    if (admitted != status_ok) return admitted;
    Gdiplus::Bitmap decoded(name.name(), FALSE);
    const Gdiplus::Status recorded = decoded.GetLastStatus();
    // A file that does not decode goes on as in load_file, which reports it.
    if (recorded == Gdiplus::Ok) {
        const int selected = select_page(decoded, page);
        if (selected != status_ok) return selected;
    }
    return import_bitmap(decoded, recorded);
}

}  // namespace Vellumcrafting
