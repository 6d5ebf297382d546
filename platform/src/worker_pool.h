// The stand-in's worker pool, shared by every call that splits its work, the way GDI+ keeps threads of its
// own. A call hands the pool a number of tasks and takes part in them on its own thread; it returns only
// when every task has run, so no work outlives the call that asked for it. What a call writes must never
// depend on how many threads ran it: tasks write disjoint parts of the output, and the way a call splits
// its work follows from the data alone.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace vcplatform {

// Threads one call may use, its own included: one per hardware thread the process may run on, capped by
// VCPLATFORM_THREADS (1 runs everything on the caller's thread) unless the test seam has set a number.
std::size_t pool_threads();

// A borrowed callable, called with a task's index.
class TaskRef {
public:
    // The callable must outlive the TaskRef; a temporary passed to run_tasks lives long enough.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TaskRef>>>
    TaskRef(F&& f)  // NOLINT(google-explicit-constructor): a callable converts where a task is asked for
        : object_(const_cast<void*>(static_cast<const void*>(&f))),
          call_([](void* o, std::size_t i) { (*static_cast<std::remove_reference_t<F>*>(o))(i); }) {}
    void operator()(std::size_t index) const { call_(object_, index); }

private:
    void* object_;
    void (*call_)(void*, std::size_t);
};

// Runs task(i) for every i in [0, count) and returns when all have run. With one thread, or one task, they
// run on the caller's thread in order. Tasks must not throw; a task that may fail records it in its output.
void run_tasks(std::size_t count, TaskRef task);

// Cuts [0, total) into bands of at least min_band units (the smallest worth handing to another thread),
// at most four per thread, and runs body(begin, end) for each. A total below two bands stays on the
// caller's thread. For work whose result does not depend on where the bands fall.
template <class Body>
void for_each_band(std::size_t total, std::size_t min_band, Body&& body) {
    if (total == 0) return;
    if (min_band == 0) min_band = 1;
    std::size_t bands = total / min_band;
    const std::size_t most = 4 * pool_threads();
    if (bands > most) bands = most;
    if (bands < 2) {
        body(std::size_t(0), total);
        return;
    }
    auto run_band = [&](std::size_t band) { body(total * band / bands, total * (band + 1) / bands); };
    run_tasks(bands, run_band);
}

// Stops the pool's threads once the work in hand is done; the next call that needs them starts them again.
// GDI+'s last shut-down calls it, so that no worker is left while GDI+ is not running.
void stop_pool();

}  // namespace vcplatform
