// Counting a TIFF's pages without reading them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "../../raster/raster_types.h"
#include "../common/image_file.h"

namespace vcplatform::codecs {

// Counts the pages (IFDs on the main chain) of a TIFF or BigTIFF file in constant memory. A chain that loops
// counts each of its IFDs once; a link to an IFD not wholly in the file ends it. Answers generic_error when the
// first IFD is not in the file.
// With `ifds`, also answers the IFD offset of each page when the file is small enough to be indexed (else null).
Outcome count_tiff_pages(ImageFile& file, std::uint32_t& pages,
                         std::shared_ptr<const std::vector<std::uint64_t>>* ifds = nullptr);

}  // namespace vcplatform::codecs
