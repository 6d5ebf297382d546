// count_pages: the frames of the decoded source, summed over its frame dimensions.
#include "Vellumcraft.h"
#include "page_selection.h"

namespace Vellumcrafting {

int CVellumcraft::count_pages(Gdiplus::Bitmap& decoded) {
    // The statuses of the queries are not reported: a failed one counts as nothing.
    UINT frames = 0;
    if (!count_frames(decoded, frames)) return status_out_of_memory;
    page_count = frames;
    return status_ok;
}

}  // namespace Vellumcrafting
