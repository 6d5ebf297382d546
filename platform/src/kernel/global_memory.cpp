// Global memory blocks. Every block is known by its handle, so a handle that is not a live block is
// recognised and answered with null instead of being dereferenced.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "../../testing/vcplatform_seam.h"
#include "../large_buffers.h"
#include "../picture_size.h"
#include "vcplatform/kernel.h"

namespace {

struct Block {
    void* data = nullptr;
    SIZE_T size = 0;
    bool moveable = false;
    UINT lock_count = 0;
};

struct GlobalHeap {
    std::mutex mutex;
    // Keyed by handle: the data address for fixed blocks, the Block's own address for moveable ones.
    std::unordered_map<HGLOBAL, Block*> blocks;
    // The most recent frees, for the seam's times_freed: a ring of fixed size, allocated once, so that this
    // record neither grows with every block ever made nor allocates on each call.
    std::vector<HGLOBAL> recent_frees = std::vector<HGLOBAL>(std::size_t(1) << 16);
    std::size_t next_free = 0;
    vcplatform::seam::MemoryRecord record;
    long failures_after = -1;
};

GlobalHeap& heap() {
    static GlobalHeap* instance = new GlobalHeap();  // never destroyed: blocks may be freed during exit
    return *instance;
}

thread_local DWORD last_error = ERROR_SUCCESS;

Block* find_block(GlobalHeap& h, HGLOBAL handle) {
    auto found = h.blocks.find(handle);
    return found == h.blocks.end() ? nullptr : found->second;
}

bool injected_failure(GlobalHeap& h) {
    if (h.failures_after < 0) return false;
    if (h.failures_after == 0) {
        h.failures_after = -1;
        return true;
    }
    --h.failures_after;
    return false;
}

}  // namespace

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
    GlobalHeap& h = heap();
    std::lock_guard<std::mutex> guard(h.mutex);
    if (!vcplatform::picture_fits(bytes) || injected_failure(h)) {
        last_error = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    Block* block = new (std::nothrow) Block();
    if (!block) return nullptr;
    // A zero-size block takes one byte, so that its handle is distinct and non-null. Every other block is
    // exactly its size, so that the sanitizers catch a read or write past its end.
    block->data = vcplatform::allocate_large(bytes ? bytes : 1, (flags & GMEM_ZEROINIT) != 0);
    if (!block->data) {
        delete block;
        last_error = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    block->size = bytes;
    block->moveable = (flags & GMEM_MOVEABLE) != 0;
    HGLOBAL handle = block->moveable ? static_cast<HGLOBAL>(block) : block->data;
    try {
        h.blocks[handle] = block;
    } catch (...) {
        h.blocks.erase(handle);
        vcplatform::release_large(block->data, bytes);
        delete block;
        return nullptr;
    }
    ++h.record.allocations;
    ++h.record.live_blocks;
    return handle;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
    if (!memory) return nullptr;
    GlobalHeap& h = heap();
    std::lock_guard<std::mutex> guard(h.mutex);
    Block* block = find_block(h, memory);
    if (!block) {
        ++h.record.failed_frees;
        last_error = ERROR_INVALID_HANDLE;
        return memory;
    }
    h.blocks.erase(memory);
    h.recent_frees[h.next_free] = memory;
    h.next_free = (h.next_free + 1) % h.recent_frees.size();
    vcplatform::release_large(block->data, block->size);
    delete block;
    ++h.record.frees;
    --h.record.live_blocks;
    return nullptr;
}

LPVOID WINAPI GlobalLock(HGLOBAL memory) {
    if (!memory) return nullptr;
    GlobalHeap& h = heap();
    std::lock_guard<std::mutex> guard(h.mutex);
    Block* block = find_block(h, memory);
    if (!block) {
        last_error = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    if (block->moveable) ++block->lock_count;
    return block->data;
}

BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
    GlobalHeap& h = heap();
    std::lock_guard<std::mutex> guard(h.mutex);
    Block* block = find_block(h, memory);
    if (!block) {
        last_error = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    if (!block->moveable || block->lock_count == 0) {
        last_error = ERROR_NOT_LOCKED;
        return FALSE;
    }
    --block->lock_count;
    last_error = ERROR_SUCCESS;
    return block->lock_count != 0 ? TRUE : FALSE;
}

SIZE_T WINAPI GlobalSize(HGLOBAL memory) {
    GlobalHeap& h = heap();
    std::lock_guard<std::mutex> guard(h.mutex);
    Block* block = find_block(h, memory);
    if (!block) {
        last_error = ERROR_INVALID_HANDLE;
        return 0;
    }
    return block->size;
}

UINT WINAPI GlobalFlags(HGLOBAL memory) {
    GlobalHeap& h = heap();
    std::lock_guard<std::mutex> guard(h.mutex);
    Block* block = find_block(h, memory);
    if (!block) return 0x8000u;  // GMEM_INVALID_HANDLE
    return block->lock_count & 0xffu;
}

HGLOBAL WINAPI GlobalHandle(LPCVOID address) {
    GlobalHeap& h = heap();
    std::lock_guard<std::mutex> guard(h.mutex);
    for (const auto& entry : h.blocks)
        if (entry.second->data == address) return entry.first;
    return nullptr;
}

DWORD WINAPI GetLastError(void) { return last_error; }
void WINAPI SetLastError(DWORD error) { last_error = error; }

}  // extern "C"

namespace vcplatform::seam {

MemoryRecord memory_record() {
    GlobalHeap& h = heap();
    std::lock_guard<std::mutex> guard(h.mutex);
    return h.record;
}

void fail_global_alloc_after(long successes) {
    GlobalHeap& h = heap();
    std::lock_guard<std::mutex> guard(h.mutex);
    h.failures_after = successes < 0 ? -1 : successes;
}

int times_freed(HGLOBAL block) {
    GlobalHeap& h = heap();
    std::lock_guard<std::mutex> guard(h.mutex);
    if (!block || find_block(h, block)) return 0;
    // Newest first: a handle freed, reallocated and freed again counts its latest life only. GlobalFree of
    // a handle that is no live block frees nothing (it counts as a failed free), so the answer is 0 or 1.
    const std::size_t n = h.recent_frees.size();
    for (std::size_t i = 1; i <= n; ++i)
        if (h.recent_frees[(h.next_free + n - i) % n] == block) return 1;
    return 0;
}

}  // namespace vcplatform::seam
