// Global memory blocks. Every block is known by its handle, so a handle that is not a live block is
// recognised and answered with null instead of being dereferenced.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "../../testing/vcplatform_seam.h"
#include "../large_buffers.h"
#include "vcplatform/kernel.h"

namespace {

// Larger requests than this are refused outright, as a real allocator would refuse them.
constexpr SIZE_T largest_block = SIZE_T(1) << 36;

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
    std::unordered_map<HGLOBAL, int> free_counts;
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
    if (bytes > largest_block || injected_failure(h)) {
        last_error = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    Block* block = new (std::nothrow) Block();
    if (!block) return nullptr;
    // One spare byte keeps zero-size blocks distinct and their handles non-null.
    block->data = vcplatform::allocate_large(bytes + 1, (flags & GMEM_ZEROINIT) != 0);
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
        h.free_counts[handle] = 0;
    } catch (...) {
        h.blocks.erase(handle);
        std::free(block->data);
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
    ++h.free_counts[memory];
    std::free(block->data);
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
    auto found = h.free_counts.find(block);
    return found == h.free_counts.end() ? 0 : found->second;
}

}  // namespace vcplatform::seam
