// Counters and injected faults behind the test seam, shared by the stand-in's areas.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

#include "vcplatform/gdiplus_types.h"

namespace vcplatform::state {

struct HandleCounters {
    std::atomic<std::ptrdiff_t> images{0};
    std::atomic<std::ptrdiff_t> graphics{0};
    std::atomic<std::ptrdiff_t> brushes{0};
    std::atomic<std::ptrdiff_t> device_contexts{0};
    std::atomic<std::ptrdiff_t> gdi_bitmaps{0};
};

HandleCounters& handles();

// Picture buffers above this many bytes are refused (0: no limit); set through the test seam only.
extern std::atomic<std::size_t> picture_byte_limit;
bool picture_over_limit(std::size_t bytes);
// Records a request for a picture buffer of this many bytes, for the seam's largest_picture_request.
void note_picture_request(std::size_t bytes);

// A failure the test seam asked of GdipDrawImageI / GdipDrawImageRectI: after successes_left more
// successful draws, the next one answers status. Negative: none asked for.
struct DrawFaults {
    std::mutex mutex;
    long successes_left = -1;
    Gdiplus::Status status = Gdiplus::GenericError;
};

DrawFaults& draw_faults();

}  // namespace vcplatform::state
