/*
 * Counts the processors the system lets this process use, and falls back to the standard library's
 * figure when the affinity query fails.
 */
#include "usable_cores.h"

#include <thread>

#ifdef _WIN32
#include "windows_names.h"
#else
#include <sched.h>
#endif

namespace vctool {

std::size_t usable_cores() {
#ifdef _WIN32
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        std::size_t count = 0;
        // Each round clears the lowest set bit: 1011 becomes 1010, 1000, 0, which counts 3.
        for (; process != 0; process &= process - 1) ++count;
        return count;
    }
#else
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<std::size_t>(CPU_COUNT(&allowed));
#endif
    // The standard allows 0 here for an unknown count.
    const unsigned threads = std::thread::hardware_concurrency();
    return threads == 0 ? 1 : threads;
}

}  // namespace vctool
