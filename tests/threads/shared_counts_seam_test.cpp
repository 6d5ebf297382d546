// The process-wide counts under many threads at once: the registry loses no reference, and GDI+ is started
// and shut down in balance, as the stand-in counts its calls.
#include <gtest/gtest.h>
#include <vcplatform_seam.h>

#include <thread>
#include <vector>

#include "frame/dib_registry.h"
#include "test_support.h"

namespace {

using Vellumcrafting::DIB_registry_adjust;
namespace seam = vcplatform::seam;

constexpr int thread_count = 8;

// One reference stays on the shared block for the whole run, so the threads move its count between
// 1 and 9 and it can't reach 0 early. The 8 x 2000 additions and as many releases must cancel out,
// or the last release would not return 0.
TEST(SharedCounts, TheRegistryLosesNoReferenceToThreadsAtOnce) {
    HGLOBAL shared = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 64);
    ASSERT_EQ(DIB_registry_adjust(shared, true), 1u);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t)
        threads.emplace_back([shared] {
            HGLOBAL own = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 64);
            for (int round = 0; round < 2000; ++round) {
                DIB_registry_adjust(shared, true);
                DIB_registry_adjust(own, true);
                DIB_registry_adjust(shared, false);
                // No other thread touches this block, so its count goes to 1 and back to 0 in each
                // round, however busy the registry is.
                if (DIB_registry_adjust(own, false) != 0) ADD_FAILURE() << "a thread's own block kept a count";
            }
            GlobalFree(own);
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(DIB_registry_adjust(shared, false), 0u);
    GlobalFree(shared);
}

TEST(SharedCounts, StartUpsAndShutDownsStayInBalance) {
    ASSERT_EQ(seam::startup_record().running, 0) << "a test left GDI+ running";
    seam::reset_startup_record();
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t)
        threads.emplace_back([] {
            // The object is the whole loop body, so it is built and destroyed 200 times per
            // thread.
            for (int round = 0; round < 200; ++round) Vellumcrafting::CGdiPlusInit gdiplus;
        });
    for (std::thread& thread : threads) thread.join();
    const seam::StartupRecord record = seam::startup_record();
    // Overlapping lifetimes may share one start-up, so the number of calls can vary from run to
    // run while the balance may not.
    EXPECT_GE(record.startup_calls, 1);
    EXPECT_EQ(record.startup_calls, record.shutdown_calls);
    EXPECT_EQ(record.running, 0);
    EXPECT_EQ(record.last_token_shut_down, record.last_token_given);
}

}  // namespace
