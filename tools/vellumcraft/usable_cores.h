// How many cores this process may run on: the default number of conversions at once.
#pragma once

#include <cstddef>

namespace vctool {

// The processors of the process's affinity mask (a container's CPU set or taskset counts, not the
// machine's), at least 1.
std::size_t usable_cores();

}  // namespace vctool
