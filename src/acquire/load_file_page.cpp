// load_file_page: load_file for one page of a file of several, the page made the decoded bitmap's active
// frame before the import. The page number is checked against the file before the old page is released.
#include <memory>
#include <new>

#include "../frame/failure_record.h"
#include "../frame/wide_path.h"
#include "Vellumcraft.h"

namespace Vellumcrafting {
namespace {

// Makes frame `page` of the file's own frame dimension (pages for TIFF, time for GIF) the active one.
int select_page(Gdiplus::Bitmap& decoded, UINT page) {
    // Page 0 is the frame a bitmap starts on: it is not selected, so that the page is load_file's exactly.
    if (page == 0) return status_ok;
    const UINT dimensions = decoded.GetFrameDimensionsCount();
    if (dimensions == 0) return status_no_such_page;
    std::unique_ptr<GUID[]> identifiers(new (std::nothrow) GUID[dimensions]());
    if (!identifiers) return status_out_of_memory;
    if (decoded.GetFrameDimensionsList(identifiers.get(), dimensions) != Gdiplus::Ok) return status_no_such_page;
    const GUID& dimension = identifiers[0];
    const UINT frames = decoded.GetFrameCount(&dimension);
    if (decoded.GetLastStatus() != Gdiplus::Ok || page >= frames) return status_no_such_page;
    const Gdiplus::Status selected = decoded.SelectActiveFrame(&dimension, page);
    if (selected == Gdiplus::Ok) return status_ok;
    failure::note_gdiplus(selected);
    return status_imaging_failed;
}

}  // namespace

int CVellumcraft::load_file_page(const char* path, UINT length, UINT page) {
    const WidePath name(path, length);
    if (name.status() != status_ok) return failure::settle(name.status());
    SetLastError(0);
    Gdiplus::Bitmap decoded(name.name(), FALSE);
    const Gdiplus::Status recorded = decoded.GetLastStatus();
    // A file that does not decode goes on as in load_file, which reports it.
    if (recorded == Gdiplus::Ok) {
        const int selected = select_page(decoded, page);
        if (selected != status_ok) return failure::settle(selected);
    }
    return failure::settle(import_bitmap(decoded, recorded));
}

}  // namespace Vellumcrafting
