// The number of threads a test sets for the worker pool.
#include <atomic>

#include "../src/test_build.h"
#include "vcplatform_seam.h"

namespace vcplatform {
namespace {
std::atomic<std::size_t> set_threads{0};
}  // namespace

std::size_t test_build::pool_threads() { return set_threads.load(std::memory_order_relaxed); }

void seam::set_pool_threads(std::size_t threads) { set_threads.store(threads, std::memory_order_relaxed); }

}  // namespace vcplatform
