// The pixel limit: one process-wide value, set by the host, read by every import.
#include "pixel_limit.h"

#include <atomic>

namespace Vellumcrafting {
namespace {

std::atomic<std::uint64_t>& limit() {
    static std::atomic<std::uint64_t> pixels{default_max_pixels};
    return pixels;
}

}  // namespace

void max_pixels_set(std::uint64_t pixels) { limit().store(pixels, std::memory_order_relaxed); }

std::uint64_t max_pixels_get() { return limit().load(std::memory_order_relaxed); }

bool within_pixel_limit(std::uint64_t width, std::uint64_t height) {
    const std::uint64_t most = max_pixels_get();
    // Each side fits 32 bits, so the product can't overflow.
    return most == 0 || width * height <= most;
}

}  // namespace Vellumcrafting
