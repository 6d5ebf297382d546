// The number of live objects of each handle kind, kept by the stand-in's handle sets.
#pragma once

#include <atomic>
#include <cstddef>

namespace vcplatform::state {

struct HandleCounters {
    std::atomic<std::ptrdiff_t> images{0};
    std::atomic<std::ptrdiff_t> graphics{0};
    std::atomic<std::ptrdiff_t> brushes{0};
    std::atomic<std::ptrdiff_t> image_attributes{0};
    std::atomic<std::ptrdiff_t> device_contexts{0};
    std::atomic<std::ptrdiff_t> gdi_bitmaps{0};
};

HandleCounters& handles();

}  // namespace vcplatform::state
