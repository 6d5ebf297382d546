// count_pages: the frames of the decoded source, summed over its frame dimensions.
#include <memory>
#include <new>

#include "Vellumcraft.h"

namespace Vellumcrafting {

int CVellumcraft::count_pages(Gdiplus::Bitmap& decoded) {
    // The statuses of these queries are not reported: a failed one counts as nothing.
    const UINT dimensions = decoded.GetFrameDimensionsCount();
    std::unique_ptr<GUID[]> identifiers(new (std::nothrow) GUID[dimensions]());
    if (!identifiers) return status_out_of_memory;
    decoded.GetFrameDimensionsList(identifiers.get(), dimensions);
    page_count = 0;
    for (UINT i = 0; i < dimensions; ++i) page_count += decoded.GetFrameCount(&identifiers[i]);
    return status_ok;
}

}  // namespace Vellumcrafting
