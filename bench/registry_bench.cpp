// The DIB registry's operation under its lock, beside the same work without one in the same run: a bare
// mutex lock and unlock, and the unguarded linear search and count of an equal table. Each iteration is
// one add and one drop, so an operation costs half an iteration. Target: one uncontended operation well
// under a microsecond. The Threads(4) rows show the cost when four threads copy at once.
#include <benchmark/benchmark.h>

#include <mutex>
#include <vector>

#include "frame/dib_registry.h"

namespace {

using Vellumcrafting::DIB_registry_adjust;

// Fixed global blocks, freed by this holder; the registry only counts them.
struct Blocks {
    explicit Blocks(int count) {
        for (int i = 0; i < count; ++i) handles.push_back(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 64));
    }
    ~Blocks() {
        for (HGLOBAL block : handles) GlobalFree(block);
    }
    Blocks(const Blocks&) = delete;
    Blocks& operator=(const Blocks&) = delete;
    std::vector<HGLOBAL> handles;
};

// Other live blocks in the registry, as a host holding a few documents has: the search passes them.
constexpr int other_entries = 8;

struct Entered {
    Blocks blocks{other_entries + 1};
    Entered() {
        for (HGLOBAL block : blocks.handles) DIB_registry_adjust(block, true);
    }
    ~Entered() {
        for (HGLOBAL block : blocks.handles) DIB_registry_adjust(block, false);
    }
};

void BM_registry_add_and_drop(benchmark::State& state) {
    static Entered* entered = nullptr;
    if (state.thread_index() == 0) entered = new Entered();
    // Each thread counts its own entry, the last one searched for, as copies of different documents do.
    Blocks own{1};
    DIB_registry_adjust(own.handles[0], true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DIB_registry_adjust(own.handles[0], true));
        benchmark::DoNotOptimize(DIB_registry_adjust(own.handles[0], false));
    }
    DIB_registry_adjust(own.handles[0], false);
    if (state.thread_index() == 0) {
        delete entered;
        entered = nullptr;
    }
}
BENCHMARK(BM_registry_add_and_drop);
BENCHMARK(BM_registry_add_and_drop)->Threads(4)->UseRealTime();

void BM_reference_bare_mutex_twice(benchmark::State& state) {
    static std::mutex mutex;
    for (auto _ : state) {
        mutex.lock();
        mutex.unlock();
        mutex.lock();
        mutex.unlock();
    }
}
BENCHMARK(BM_reference_bare_mutex_twice);

// The registry's work without the lock: a linear search of as many entries, one count up and one down.
void BM_reference_unguarded_table(benchmark::State& state) {
    struct Entry {
        void* handle;
        unsigned count;
    };
    std::vector<Entry> table;
    static int others[other_entries + 1];
    for (int& other : others) table.push_back(Entry{&other, 1});
    void* own = &others[other_entries];
    auto find = [&](void* handle) {
        for (Entry& entry : table)
            if (entry.handle == handle) return &entry;
        return static_cast<Entry*>(nullptr);
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(++find(own)->count);
        benchmark::DoNotOptimize(--find(own)->count);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_reference_unguarded_table);

}  // namespace

BENCHMARK_MAIN();
