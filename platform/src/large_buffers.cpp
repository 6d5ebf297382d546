#include "large_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "seam_state.h"

namespace vcplatform {
namespace {

// Below this, huge pages save too little to be worth the advice.
constexpr std::size_t huge_page_threshold = std::size_t(4) << 20;

void advise_huge_pages(void* block, std::size_t bytes) {
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t begin = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + bytes) & ~(page - 1);
    // Advice only: where the kernel does not take it, the block works as before.
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace

void* allocate_large(std::size_t bytes, bool zeroed) {
    state::note_picture_request(bytes);
    if (state::picture_over_limit(bytes)) return nullptr;
    void* block = zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
    if (block && bytes >= huge_page_threshold) advise_huge_pages(block, bytes);
    return block;
}

}  // namespace vcplatform
