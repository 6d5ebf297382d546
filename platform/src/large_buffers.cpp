#include "large_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "memory_reach.h"
#include "test_build.h"
#include "worker_pool.h"

#if defined(__SANITIZE_ADDRESS__)
#define VCPLATFORM_KEEP_FREED_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VCPLATFORM_KEEP_FREED_BLOCKS 0
#endif
#endif
#ifndef VCPLATFORM_KEEP_FREED_BLOCKS
#define VCPLATFORM_KEEP_FREED_BLOCKS 1
#endif

// Linux 5.14's; older headers lack it, and older kernels refuse it, which leaves the pages to fault in.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace vcplatform {
namespace {

// Below this, huge pages and keeping freed blocks save too little to be worth it.
constexpr std::size_t large_threshold = std::size_t(4) << 20;
constexpr std::size_t cache_line = 64;
// Larger blocks go straight back: an idle page of that size is too much memory to sit on.
constexpr std::size_t largest_kept = std::size_t(512) << 20;

// Pages a pool band makes resident at least: 2 MiB, one huge page.
constexpr std::size_t pages_per_band = 512;

std::uintptr_t page_size() {
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    return page;
}

// The whole pages inside a block, [first, last).
struct WholePages {
    std::uintptr_t first = 0, last = 0;
    WholePages(void* block, std::size_t bytes) {
        const std::uintptr_t page = page_size();
        const auto start = reinterpret_cast<std::uintptr_t>(block);
        first = (start + page - 1) & ~(page - 1);
        last = (start + bytes) & ~(page - 1);
    }
    bool empty() const { return last <= first; }
};

void advise_huge_pages(void* block, std::size_t bytes) {
    const WholePages pages(block, bytes);
    // Advice only: where the kernel does not take it, the block works as before.
    if (!pages.empty()) madvise(reinterpret_cast<void*>(pages.first), pages.last - pages.first, MADV_HUGEPAGE);
}

// The kernel clears a fresh page when it is first touched, on the thread that touches it, and for a huge
// page it may first have to gather the 2 MiB, a stall that can last hundreds of milliseconds. One thread
// filling a page of 100 MB spends most of its time there, so the block's pages are made resident first, a
// band on each of the pool's threads. Their contents stay as they are: zero for a block from calloc,
// unspecified otherwise. Where the kernel can't make them resident ahead, they fault in when used, as before.
void make_resident_on_pool(void* block, std::size_t bytes) {
    const WholePages pages(block, bytes);
    if (pages.empty()) return;
    const std::uintptr_t page = page_size();
    for_each_band(
        (pages.last - pages.first) / page, band_size(pages_per_band), [&](std::size_t begin, std::size_t end) {
            madvise(reinterpret_cast<void*>(pages.first + begin * page), (end - begin) * page, MADV_POPULATE_WRITE);
        });
}

// A kept block asked for zeroed, cleared a band on each of the pool's threads.
void clear_on_pool(void* block, std::size_t bytes) {
    auto* bytes_of = static_cast<unsigned char*>(block);
    for_each_band(bytes, band_size(pages_per_band * page_size()),
                  [&](std::size_t begin, std::size_t end) { std::memset(bytes_of + begin, 0, end - begin); });
}

// Freed blocks kept for reuse, oldest first. Under AddressSanitizer nothing is kept, so that a use after
// free is still caught. Reuse is by exact size only, so every block stays exactly as large as asked and
// the sanitizers and valgrind still see a read or write past its end.
struct KeptBlocks {
    struct Kept {
        void* block = nullptr;
        std::size_t bytes = 0;
    };
    std::mutex mutex;
    // Three: a quarter turn asks for a DIB section and a block, and the block's size differs between the
    // two orientations when the rows' fill bytes do, so turning back and forth wants three sizes.
    std::array<Kept, 3> kept{};
    std::size_t count = 0;
    // Set by the exit step: from then on a released block is freed at once.
    bool closed = false;

    // The kept blocks are kept[0, count), oldest first.
    void* take(std::size_t bytes) {
        std::lock_guard<std::mutex> guard(mutex);
        for (std::size_t i = 0; i < count; ++i) {
            if (kept[i].bytes == bytes) return remove(i);
        }
        return nullptr;
    }

    // Keeps block as the newest. When all places are taken the oldest gives way, and is answered for
    // freeing; otherwise the answer is null.
    void* keep(void* block, std::size_t bytes) {
        std::lock_guard<std::mutex> guard(mutex);
        if (closed) return block;
        void* evicted = count == kept.size() ? remove(0) : nullptr;
        kept[count++] = Kept{block, bytes};
        return evicted;
    }

    // Takes kept[i] out, closing the gap; the mutex is held.
    void* remove(std::size_t i) {
        void* block = kept[i].block;
        for (std::size_t j = i + 1; j < count; ++j) kept[j - 1] = kept[j];
        kept[--count] = Kept{};
        return block;
    }

    void release_all() {
        std::lock_guard<std::mutex> guard(mutex);
        free_kept();
    }

    void close() {
        std::lock_guard<std::mutex> guard(mutex);
        free_kept();
        closed = true;
    }

    // The mutex is held.
    void free_kept() {
        for (std::size_t i = 0; i < count; ++i) std::free(kept[i].block);
        kept = {};
        count = 0;
    }
};

// Never destroyed, like every process-wide object of the stand-in: blocks are still released while statics
// are destroyed at exit (a host's global page, the library's registry). The kept blocks are freed by an exit
// step registered at first use; a block released after that step is freed at once.
KeptBlocks& kept_blocks() {
    static KeptBlocks* instance = [] {
        auto* made = new KeptBlocks();
        std::atexit([] { kept_blocks().close(); });
        return made;
    }();
    return *instance;
}

void* allocate_aligned(std::size_t bytes) {
    void* block = nullptr;
    return posix_memalign(&block, cache_line, bytes) == 0 ? block : nullptr;
}

void make_big_block_resident(void* block, std::size_t bytes) {
    if (bytes < large_threshold) return;
    advise_huge_pages(block, bytes);
    make_resident_on_pool(block, bytes);
}

bool worth_keeping(std::size_t bytes) {
    return VCPLATFORM_KEEP_FREED_BLOCKS && bytes >= large_threshold && bytes <= largest_kept;
}

}  // namespace

void* allocate_large(std::size_t bytes, bool zeroed) {
    if (test_build::picture_refused(bytes)) return nullptr;
    if (worth_keeping(bytes)) {
        if (void* block = kept_blocks().take(bytes)) {
            hold_block(bytes);  // resident already: it only moves from kept to held
            if (zeroed) clear_on_pool(block, bytes);
            return block;
        }
    }
    if (!claim_block(bytes)) return nullptr;
    // A zeroed block comes from calloc, which knows when fresh pages are zero already and skips the
    // clearing. Any other block starts on a cache line, so that rows whose length is a multiple of one
    // are aligned too, as the streamed stores of a turn want them.
    void* block = zeroed ? std::calloc(bytes, 1) : allocate_aligned(bytes);
    if (!block) unclaim_block(bytes);
    if (block) make_big_block_resident(block, bytes);
    return block;
}

void* allocate_resident(std::size_t bytes) {
    void* block = allocate_aligned(bytes);
    if (block) make_big_block_resident(block, bytes);
    return block;
}

void release_large(void* block, std::size_t bytes) {
    if (!block) return;
    unclaim_block(bytes);
    if (worth_keeping(bytes)) block = kept_blocks().keep(block, bytes);
    std::free(block);
}

void release_kept_blocks() { kept_blocks().release_all(); }

}  // namespace vcplatform
