#include "handle_counts.h"

namespace vcplatform::state {

// Never destroyed, as every process-wide object of the stand-in: handles are counted while statics are
// destroyed at exit.
HandleCounters& handles() {
    static HandleCounters* counters = new HandleCounters();
    return *counters;
}

}  // namespace vcplatform::state
