// The test build's watch over global memory and picture buffers, and the failures asked of them.
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "../src/kernel/global_blocks.h"
#include "../src/large_buffers.h"
#include "../src/memory_reach.h"
#include "../src/test_build.h"
#include "vcplatform_seam.h"

namespace vcplatform {
namespace {

struct MemoryWatch {
    std::mutex mutex;
    seam::MemoryRecord record;
    // The most recent frees, for times_freed: a ring of fixed size, allocated once, so that this record
    // neither grows with every block ever made nor allocates on each call.
    std::vector<HGLOBAL> recent_frees = std::vector<HGLOBAL>(std::size_t(1) << 16);
    std::size_t next_free = 0;
    long failures_after = -1;
};

MemoryWatch& memory_watch() {
    static MemoryWatch* instance = new MemoryWatch();  // never destroyed: blocks may be freed during exit
    return *instance;
}

std::atomic<std::size_t> picture_byte_limit{0};
std::mutex memory_root_mutex;
std::string memory_root;
std::atomic<std::size_t> largest_request{0};

}  // namespace

namespace test_build {

bool global_alloc_refused() {
    MemoryWatch& w = memory_watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    if (w.failures_after < 0) return false;
    if (w.failures_after == 0) {
        w.failures_after = -1;
        return true;
    }
    --w.failures_after;
    return false;
}

void global_block_allocated() {
    MemoryWatch& w = memory_watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    ++w.record.allocations;
    ++w.record.live_blocks;
}

void global_block_freed(HGLOBAL block) {
    MemoryWatch& w = memory_watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    w.recent_frees[w.next_free] = block;
    w.next_free = (w.next_free + 1) % w.recent_frees.size();
    ++w.record.frees;
    --w.record.live_blocks;
}

void unknown_block_freed() {
    MemoryWatch& w = memory_watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    ++w.record.failed_frees;
}

bool picture_refused(std::size_t bytes) {
    std::size_t seen = largest_request.load(std::memory_order_relaxed);
    while (bytes > seen && !largest_request.compare_exchange_weak(seen, bytes, std::memory_order_relaxed)) {
    }
    const std::size_t limit = picture_byte_limit.load(std::memory_order_relaxed);
    return limit != 0 && bytes > limit;
}

std::string memory_facts_root() {
    std::lock_guard<std::mutex> guard(memory_root_mutex);
    return memory_root;
}

}  // namespace test_build

namespace seam {

MemoryRecord memory_record() {
    MemoryWatch& w = memory_watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    return w.record;
}

void fail_global_alloc_after(long successes) {
    MemoryWatch& w = memory_watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    w.failures_after = successes < 0 ? -1 : successes;
}

int times_freed(HGLOBAL block) {
    if (!block || global_block_live(block)) return 0;
    MemoryWatch& w = memory_watch();
    std::lock_guard<std::mutex> guard(w.mutex);
    // Newest first: a handle freed, reallocated and freed again counts its latest life only. GlobalFree of
    // a handle that is no live block frees nothing (it counts as a failed free), so the answer is 0 or 1.
    const std::size_t n = w.recent_frees.size();
    for (std::size_t i = 1; i <= n; ++i)
        if (w.recent_frees[(w.next_free + n - i) % n] == block) return 1;
    return 0;
}

void release_kept_blocks() { vcplatform::release_kept_blocks(); }

void limit_picture_bytes(std::size_t bytes) { picture_byte_limit.store(bytes); }

std::size_t held_big_block_bytes() { return vcplatform::held_block_bytes(); }

void read_memory_facts_under(const char* root) {
    std::lock_guard<std::mutex> guard(memory_root_mutex);
    memory_root = root ? root : "";
}

std::size_t largest_picture_request() { return largest_request.load(); }

void reset_largest_picture_request() { largest_request.store(0); }

}  // namespace seam
}  // namespace vcplatform
