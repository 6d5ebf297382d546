// page_facts_get: a page's size, depth, resolution and orientation and the file's page count, read through GDI+'s frame
// selection on an image opened from the file, whose pixels are never asked for.
#include <cstring>

#include "../frame/failure_record.h"
#include "../frame/wide_path.h"
#include "Vellumcraft.h"
#include "orientation.h"
#include "page_selection.h"
#include "pixel_limit.h"
#include "resolution.h"

namespace Vellumcrafting {
namespace {

// Results gather in the local `found` and reach `facts` only after the last check, so a failure at
// any step leaves the caller's values untouched.
int read_facts(const WCHAR* name, UINT page, page_facts& facts) {
    SetLastError(0);
    Gdiplus::Image file(name, FALSE);
    const Gdiplus::Status opened = file.GetLastStatus();
    if (opened != Gdiplus::Ok) {
        failure::note_gdiplus(opened);
        return status_of_decoding(opened);
    }
    // The frame is selected first because the size, pixel format and resolution read below are
    // those of the active frame.
    const int selected = select_page(file, page);
    if (selected != status_ok) return selected;
    page_facts found;
    if (!count_frames(file, found.page_count)) return status_out_of_memory;
    found.width = static_cast<LONG>(file.GetWidth());
    found.height = static_cast<LONG>(file.GetHeight());
    found.bits_per_pixel = static_cast<WORD>(Gdiplus::GetPixelFormatSize(file.GetPixelFormat()));
    found.resolution_x = rounded_dpi(file.GetHorizontalResolution());
    found.resolution_y = rounded_dpi(file.GetVerticalResolution());
    // GDI+ keeps a failed status on the wrapper until it is read, so this one test covers the
    // queries above, the frame counting included. It must come before page_orientation, which
    // clears that status.
    if (file.GetLastStatus() != Gdiplus::Ok) return status_imaging_failed;
    found.orientation = static_cast<WORD>(page_orientation(file));
    facts = found;
    return status_ok;
}

}  // namespace

int page_facts_get(const char* path, UINT length, UINT page, page_facts& facts) {
    const WidePath name(path, length);
    if (name.status() != status_ok) return failure::settle(name.status());
    return failure::settle(read_facts(name.name(), page, facts));
}

int admit_page(const WCHAR* name, UINT page) {
    page_facts facts;
    const int status = read_facts(name, page, facts);
    // A read failure other than a missing page falls through to status_ok below; `facts` is looked
    // at only when the read succeeded.
    if (status == status_no_such_page) return status;
    if (status == status_ok && !within_pixel_limit(static_cast<ULONG>(facts.width), static_cast<ULONG>(facts.height)))
        return status_too_many_pixels;
    return status_ok;
}

}  // namespace Vellumcrafting
