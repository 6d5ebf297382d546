/*
 * Keeps process-wide atomics and one mutex-guarded fault record, which the state functions work on
 * and the seam functions read, set or reset. The limit and the peak are independent: noting a
 * request does not test it against the limit, and testing it does not note it.
 */
#include "seam_state.h"

#include "../testing/vcplatform_seam.h"

namespace vcplatform::state {

// Never destroyed, as every process-wide object of the stand-in: handles are counted while statics are
// destroyed at exit. The plain atomics below have no destructor and need nothing more.
HandleCounters& handles() {
    static HandleCounters* counters = new HandleCounters();
    return *counters;
}

std::atomic<std::size_t> picture_byte_limit{0};

std::atomic<std::size_t> largest_request{0};

void note_picture_request(std::size_t bytes) {
    std::size_t seen = largest_request.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once an equal or larger value is stored:
    // with 100 held, racing calls of 300 and 200 leave 300 in either order.
    while (bytes > seen && !largest_request.compare_exchange_weak(seen, bytes, std::memory_order_relaxed)) {
    }
}

bool picture_over_limit(std::size_t bytes) {
    const std::size_t limit = picture_byte_limit.load(std::memory_order_relaxed);
    // A request equal to the limit passes: with 1000 set, 1000 is accepted and 1001 is over.
    return limit != 0 && bytes > limit;
}

DrawFaults& draw_faults() {
    static DrawFaults* faults = new DrawFaults();
    return *faults;
}

}  // namespace vcplatform::state

namespace vcplatform::seam {

HandleRecord handle_record() {
    const state::HandleCounters& h = state::handles();
    HandleRecord record;
    record.images = static_cast<std::size_t>(h.images.load());
    record.graphics = static_cast<std::size_t>(h.graphics.load());
    record.brushes = static_cast<std::size_t>(h.brushes.load());
    record.device_contexts = static_cast<std::size_t>(h.device_contexts.load());
    record.gdi_bitmaps = static_cast<std::size_t>(h.gdi_bitmaps.load());
    return record;
}

void limit_picture_bytes(std::size_t bytes) { state::picture_byte_limit.store(bytes); }

std::size_t largest_picture_request() { return state::largest_request.load(); }

void reset_largest_picture_request() { state::largest_request.store(0); }

void fail_image_draw_after(long successes, Gdiplus::Status status) {
    state::DrawFaults& faults = state::draw_faults();
    // Both fields change under one lock, so a reader holding it never pairs a new count with an
    // old status.
    std::lock_guard<std::mutex> guard(faults.mutex);
    faults.successes_left = successes;
    faults.status = status;
}

}  // namespace vcplatform::seam
