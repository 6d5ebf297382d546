// Big pixel buffers (DIB sections, global blocks holding pages) asked to be backed by transparent huge
// pages, so that first touch faults once per 2 MiB rather than once per 4 KiB: a 24-megapixel page then
// costs a few dozen faults instead of tens of thousands.
#pragma once

#include <cstddef>

namespace vcplatform {

// Like calloc(bytes, 1) (zeroed) or malloc(bytes); the block is released with std::free.
void* allocate_large(std::size_t bytes, bool zeroed);

}  // namespace vcplatform
