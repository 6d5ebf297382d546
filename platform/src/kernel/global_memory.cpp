// Global memory blocks. Every block is known by its handle, so a handle that is not a live block is
// recognised and answered with null instead of being dereferenced.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "../large_buffers.h"
#include "../picture_size.h"
#include "../test_build.h"
#include "global_blocks.h"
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

// find_block for the calls that fail on a handle they don't know with ERROR_INVALID_HANDLE.
Block* known_block(GlobalHeap& h, HGLOBAL handle) {
    Block* block = find_block(h, handle);
    if (!block) last_error = ERROR_INVALID_HANDLE;
    return block;
}

// A block's data. A zero-size block takes one byte, so that its handle is distinct and non-null. Every
// other block is exactly its size, so that the sanitizers catch a read or write past its end.
void* allocate_data(SIZE_T bytes, bool zeroed) { return vcplatform::allocate_large(bytes ? bytes : 1, zeroed); }
void release_data(void* data, SIZE_T bytes) { vcplatform::release_large(data, bytes ? bytes : 1); }

}  // namespace

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
    GlobalHeap& h = heap();
    std::lock_guard<std::mutex> guard(h.mutex);
    if (!vcplatform::picture_fits(bytes) || vcplatform::test_build::global_alloc_refused()) {
        last_error = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    Block* block = new (std::nothrow) Block();
    if (!block) return nullptr;
    block->data = allocate_data(bytes, (flags & GMEM_ZEROINIT) != 0);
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
        release_data(block->data, bytes);
        delete block;
        return nullptr;
    }
    vcplatform::test_build::global_block_allocated();
    return handle;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
    if (!memory) return nullptr;
    GlobalHeap& h = heap();
    std::lock_guard<std::mutex> guard(h.mutex);
    Block* block = find_block(h, memory);
    if (!block) {
        vcplatform::test_build::unknown_block_freed();
        last_error = ERROR_INVALID_HANDLE;
        return memory;
    }
    h.blocks.erase(memory);
    release_data(block->data, block->size);
    delete block;
    vcplatform::test_build::global_block_freed(memory);
    return nullptr;
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags) {
    if (!memory) return nullptr;
    GlobalHeap& h = heap();
    std::lock_guard<std::mutex> guard(h.mutex);
    Block* block = known_block(h, memory);
    if (!block) return nullptr;
    const bool may_move = block->moveable ? block->lock_count == 0 : (flags & GMEM_MOVEABLE) != 0;
    if (!may_move || !vcplatform::picture_fits(bytes) || vcplatform::test_build::global_alloc_refused()) {
        last_error = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    // Always a new allocation of exactly the new size, so that the sanitizers still see the block's end.
    void* data = allocate_data(bytes, false);
    if (!data) {
        last_error = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    const SIZE_T kept = bytes < block->size ? bytes : block->size;
    if (kept) std::memcpy(data, block->data, kept);
    if (bytes > kept) {
        if (flags & GMEM_ZEROINIT) std::memset(static_cast<BYTE*>(data) + kept, 0, bytes - kept);
    }
    HGLOBAL handle = memory;
    if (!block->moveable) {
        handle = data;
        try {
            h.blocks[handle] = block;
        } catch (...) {
            release_data(data, bytes);
            last_error = ERROR_NOT_ENOUGH_MEMORY;
            return nullptr;
        }
        h.blocks.erase(memory);
    }
    release_data(block->data, block->size);
    block->data = data;
    block->size = bytes;
    return handle;
}

LPVOID WINAPI GlobalLock(HGLOBAL memory) {
    if (!memory) return nullptr;
    GlobalHeap& h = heap();
    std::lock_guard<std::mutex> guard(h.mutex);
    Block* block = known_block(h, memory);
    if (!block) return nullptr;
    if (block->moveable) ++block->lock_count;
    return block->data;
}

BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
    GlobalHeap& h = heap();
    std::lock_guard<std::mutex> guard(h.mutex);
    Block* block = known_block(h, memory);
    if (!block) return FALSE;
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
    Block* block = known_block(h, memory);
    if (!block) return 0;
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

namespace vcplatform {

bool global_block_live(HGLOBAL block) {
    GlobalHeap& h = heap();
    std::lock_guard<std::mutex> guard(h.mutex);
    return find_block(h, block) != nullptr;
}

}  // namespace vcplatform
