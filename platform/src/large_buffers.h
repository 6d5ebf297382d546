// Big pixel buffers (DIB sections, global blocks holding pages). A fresh one is asked to be backed by
// transparent huge pages, so that first touch faults once per 2 MiB rather than once per 4 KiB. A few
// freed ones are kept for the next request of exactly their size: a host that turns or reloads a page
// asks again and again for blocks of the same size, and a kept block costs no faults and no clearing by
// the kernel at all.
#pragma once

#include <cstddef>

namespace vcplatform {

// Like calloc(bytes, 1) (zeroed) or malloc(bytes); a block that is not zeroed starts on a cache line.
void* allocate_large(std::size_t bytes, bool zeroed);

// Gives back a block from allocate_large of that many bytes. A null block is ignored.
void release_large(void* block, std::size_t bytes);

}  // namespace vcplatform
