// The worker pool on its own, built straight from its source: every task runs once, calls from several
// threads and calls made from inside a task all finish, a failed task ends the handing out, and stopping
// leaves it usable.
#include <gtest/gtest.h>
#include <vcplatform_seam.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "worker_pool.h"

namespace {

class WorkerPool : public testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override { vcplatform::seam::set_pool_threads(GetParam()); }
    void TearDown() override {
        vcplatform::stop_pool();
        vcplatform::seam::set_pool_threads(0);
    }
};

TEST_P(WorkerPool, RunsEveryTaskExactlyOnceBeforeReturning) {
    for (std::size_t count : {std::size_t(1), std::size_t(2), std::size_t(7), std::size_t(1000)}) {
        std::vector<std::atomic<int>> runs(count);
        vcplatform::run_tasks(count, [&](std::size_t i) { runs[i].fetch_add(1); });
        for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << "task " << i << " of " << count;
    }
}

TEST_P(WorkerPool, BandsCoverTheRangeOnceWhateverTheThreads) {
    for (std::size_t total : {std::size_t(1), std::size_t(15), std::size_t(16), std::size_t(4099)}) {
        std::vector<std::atomic<int>> covered(total);
        vcplatform::for_each_band(total, 8, [&](std::size_t begin, std::size_t end) {
            EXPECT_LT(begin, end);
            for (std::size_t i = begin; i < end; ++i) covered[i].fetch_add(1);
        });
        for (std::size_t i = 0; i < total; ++i) EXPECT_EQ(covered[i].load(), 1) << "unit " << i << " of " << total;
    }
}

TEST_P(WorkerPool, HandsOutNoTaskAfterOneHasFailed) {
    // Only tasks claimed before the failure was seen still run: none on one thread, a few on many.
    constexpr std::size_t count = 100000;
    std::atomic<std::size_t> ran{0};
    const bool succeeded = vcplatform::run_tasks(count, [&](std::size_t i) {
        ran.fetch_add(1);
        return i != 0;
    });
    EXPECT_FALSE(succeeded);
    if (GetParam() == 1) {
        EXPECT_EQ(ran.load(), 1u);
    }
    EXPECT_LT(ran.load(), count / 2);

    std::atomic<std::size_t> bands{0};
    const bool banded = vcplatform::for_each_band(count, 8, [&](std::size_t begin, std::size_t) {
        bands.fetch_add(1);
        return begin != 0;
    });
    EXPECT_FALSE(banded);
    if (GetParam() == 1) {
        EXPECT_EQ(bands.load(), 1u);
    }
    EXPECT_TRUE(vcplatform::for_each_band(count, 8, [](std::size_t, std::size_t) { return true; }));
}

TEST_P(WorkerPool, CallsFromManyThreadsAndFromInsideTasksAllFinish) {
    std::atomic<std::size_t> inner_runs{0};
    auto outer = [&](std::size_t) { vcplatform::run_tasks(5, [&](std::size_t) { inner_runs.fetch_add(1); }); };
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c) callers.emplace_back([&] { vcplatform::run_tasks(6, outer); });
    for (std::thread& caller : callers) caller.join();
    EXPECT_EQ(inner_runs.load(), 4u * 6u * 5u);
}

// Host threads splitting work at once share one pool: whatever the number of callers, the tasks run on the
// callers' own threads and the pool's one set of workers, never on threads of their own per call.
TEST_P(WorkerPool, CallsFromManyThreadsShareOneSetOfWorkers) {
    const std::size_t pool = vcplatform::pool_threads();
    for (std::size_t callers : {std::size_t(2), pool + 2}) {
        std::mutex mutex;
        std::set<std::thread::id> ran_on;
        std::vector<std::thread> threads;
        for (std::size_t c = 0; c < callers; ++c)
            threads.emplace_back([&] {
                for (int round = 0; round < 20; ++round)
                    vcplatform::run_tasks(64, [&](std::size_t) {
                        std::lock_guard<std::mutex> guard(mutex);
                        ran_on.insert(std::this_thread::get_id());
                    });
            });
        for (std::thread& thread : threads) thread.join();
        EXPECT_LE(ran_on.size(), callers + pool - 1) << callers << " callers";
    }
}

// GDI+'s last shut-down stops the pool while other threads of the host may still be splitting work: every
// task still runs once, and no call or stop waits for ever.
TEST_P(WorkerPool, StopsWhileOtherThreadsRunTasks) {
    std::atomic<std::size_t> runs{0};
    std::atomic<bool> running{true};
    std::vector<std::thread> stoppers;
    for (int s = 0; s < 2; ++s)
        stoppers.emplace_back([&] {
            while (running.load()) vcplatform::stop_pool();
        });
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c)
        callers.emplace_back([&] {
            for (int round = 0; round < 200; ++round)
                vcplatform::for_each_band(64, 1, [&](std::size_t begin, std::size_t end) {
                    runs.fetch_add(end - begin);
                    return true;
                });
        });
    for (std::thread& caller : callers) caller.join();
    running.store(false);
    for (std::thread& stopper : stoppers) stopper.join();
    EXPECT_EQ(runs.load(), 4u * 200u * 64u);
}

TEST_P(WorkerPool, StartsAgainAfterStopping) {
    std::atomic<int> runs{0};
    vcplatform::run_tasks(8, [&](std::size_t) { runs.fetch_add(1); });
    vcplatform::stop_pool();
    vcplatform::run_tasks(8, [&](std::size_t) { runs.fetch_add(1); });
    EXPECT_EQ(runs.load(), 16);
}

INSTANTIATE_TEST_SUITE_P(Threads, WorkerPool, testing::Values(1, 2, 8),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return std::to_string(info.param) + "_threads";
                         });

TEST(WorkerPoolThreads, TheSeamSetsTheCountAndZeroGoesBackToTheDefault) {
    const std::size_t by_default = vcplatform::pool_threads();
    EXPECT_GE(by_default, 1u);
    vcplatform::seam::set_pool_threads(3);
    EXPECT_EQ(vcplatform::pool_threads(), 3u);
    vcplatform::seam::set_pool_threads(0);
    EXPECT_EQ(vcplatform::pool_threads(), by_default);
}

}  // namespace
