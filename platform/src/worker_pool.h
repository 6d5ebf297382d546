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
// VCPLATFORM_THREADS (1 runs everything on the caller's thread), unless the host has set a number
// (set_host_threads) or the test seam has, which comes first.
std::size_t pool_threads();

// The number the host set through vcplatform_set_worker_threads; 0 goes back to the default.
void set_host_threads(std::size_t threads);

// A borrowed callable, called with a task's index. One that answers bool reports whether the task
// succeeded; any other never fails.
class TaskRef {
public:
    // The callable must outlive the TaskRef; a temporary passed to run_tasks lives long enough.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TaskRef>>>
    TaskRef(F&& f)  // NOLINT(google-explicit-constructor): a callable converts where a task is asked for
        : object_(const_cast<void*>(static_cast<const void*>(&f))), call_([](void* o, std::size_t i) {
              auto& callable = *static_cast<std::remove_reference_t<F>*>(o);
              if constexpr (std::is_same_v<decltype(callable(i)), bool>) {
                  return callable(i);
              } else {
                  callable(i);
                  return true;
              }
          }) {}
    bool operator()(std::size_t index) const { return call_(object_, index); }

private:
    void* object_;
    bool (*call_)(void*, std::size_t);
};

// Runs task(i) for i in [0, count), handed out in order, and returns when every task handed out has run.
// With one thread, or one task, they run on the caller's thread. Once a task has failed no further one is
// handed out, since the call's answer is decided; the answer is whether every task ran and succeeded.
// Tasks must not throw.
bool run_tasks(std::size_t count, TaskRef task);

// The least work a path hands to a band, as this build has it: `ordinary` itself, except in a build with
// small bands (VCPLATFORM_SMALL_BANDS, the fuzz build's), which divides it by 256. The pictures a fuzzer
// can try quickly are far below the ordinary sizes, so without this it would never reach a banded path.
// Never below 1.
#ifdef VCPLATFORM_SMALL_BANDS
inline constexpr std::size_t band_size_divisor = 256;
#else
inline constexpr std::size_t band_size_divisor = 1;
#endif
constexpr std::size_t band_size(std::size_t ordinary) {
    return ordinary / band_size_divisor > 0 ? ordinary / band_size_divisor : 1;
}

// Cuts [0, total) into bands of at least min_band units (the smallest worth handing to another thread),
// at most four per thread, and runs body(begin, end) for each. A total below two bands stays on the
// caller's thread. For work whose result does not depend on where the bands fall. A body that answers
// bool may fail, and the bands after a failed one are not handed out; the answer is whether all succeeded.
template <class Body>
bool for_each_band(std::size_t total, std::size_t min_band, Body&& body) {
    if (total == 0) return true;
    if (min_band == 0) min_band = 1;
    std::size_t bands = total / min_band;
    const std::size_t most = 4 * pool_threads();
    if (bands > most) bands = most;
    if (bands < 2) bands = 1;
    auto run_band = [&](std::size_t band) { return body(total * band / bands, total * (band + 1) / bands); };
    if (bands == 1) return TaskRef(run_band)(0);
    return run_tasks(bands, run_band);
}

// Stops the pool's threads once the work in hand is done; the next call that needs them starts them again.
// GDI+'s last shut-down calls it, so that no worker is left while GDI+ is not running.
void stop_pool();

}  // namespace vcplatform
