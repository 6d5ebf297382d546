// Counting and choosing the frames of a decoded file.
#include "page_selection.h"

#include <memory>
#include <new>

#include "../frame/failure_record.h"

namespace Vellumcrafting {

bool count_frames(Gdiplus::Image& decoded, UINT& frames) {
    const UINT dimensions = decoded.GetFrameDimensionsCount();
    // The array is value-initialised, so a failed list query leaves zeroed GUIDs rather than
    // garbage. With no dimensions, new still yields a non-null empty array and the sum is 0.
    std::unique_ptr<GUID[]> identifiers(new (std::nothrow) GUID[dimensions]());
    if (!identifiers) return false;
    decoded.GetFrameDimensionsList(identifiers.get(), dimensions);
    frames = 0;
    for (UINT i = 0; i < dimensions; ++i) frames += decoded.GetFrameCount(&identifiers[i]);
    return true;
}

int select_page(Gdiplus::Image& decoded, UINT page) {
    // Page 0 is not selected, so that the page is load_file's exactly.
    if (page == 0) return status_ok;
    const UINT dimensions = decoded.GetFrameDimensionsCount();
    if (dimensions == 0) return status_no_such_page;
    std::unique_ptr<GUID[]> identifiers(new (std::nothrow) GUID[dimensions]());
    if (!identifiers) return status_out_of_memory;
    if (decoded.GetFrameDimensionsList(identifiers.get(), dimensions) != Gdiplus::Ok) return status_no_such_page;
    // Only the first dimension is used here, whereas count_frames sums over all of them.
    const GUID& dimension = identifiers[0];
    const UINT frames = decoded.GetFrameCount(&dimension);
    // Pages count from 0: with three frames, page 2 is the last and page 3 is refused. The kept
    // status also catches a failed count.
    if (decoded.GetLastStatus() != Gdiplus::Ok || page >= frames) return status_no_such_page;
    const Gdiplus::Status selected = decoded.SelectActiveFrame(&dimension, page);
    if (selected == Gdiplus::Ok) return status_ok;
    // The GDI+ status is noted because the returned code alone does not tell which failure it was.
    failure::note_gdiplus(selected);
    return status_imaging_failed;
}

}  // namespace Vellumcrafting
