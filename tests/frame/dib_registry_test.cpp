/*
 * Checks the counts that DIB_registry_adjust answers while holders of a global memory block are
 * added and dropped. One function does both: true adds a holder, false drops one, and zero after a
 * drop means the last recorded holder has gone. The registry outlives a single test, so each
 * in-process test brings its counts back to zero before its blocks are freed. The two death tests
 * run their bodies in a child process.
 */
#include "frame/dib_registry.h"

#include <gtest/gtest.h>

using Vellumcrafting::DIB_registry_adjust;

namespace {

// Fixed blocks that the test frees itself; the registry never frees one.
struct Blocks {
    HGLOBAL a = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 64);
    HGLOBAL b = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 64);
    HGLOBAL c = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 64);
    ~Blocks() {
        GlobalFree(a);
        GlobalFree(b);
        GlobalFree(c);
    }
};

TEST(DibRegistry, NullHandleIsAnsweredWithZeroAndRecordsNothing) {
    EXPECT_EQ(DIB_registry_adjust(nullptr, true), 0u);
    EXPECT_EQ(DIB_registry_adjust(nullptr, false), 0u);
    Blocks blocks;
    EXPECT_EQ(DIB_registry_adjust(blocks.a, true), 1u);
    EXPECT_EQ(DIB_registry_adjust(blocks.a, false), 0u);
}

TEST(DibRegistry, CountsUpAndDownAndForgetsAtZero) {
    Blocks blocks;
    // The fifth step adds after the count has reached zero and must answer 1, which shows that no
    // old count stayed behind.
    const struct {
        bool add;
        UINT32 answer;
    } steps[] = {{true, 1}, {true, 2}, {false, 1}, {false, 0}, {true, 1}, {false, 0}};
    for (const auto& step : steps) EXPECT_EQ(DIB_registry_adjust(blocks.a, step.add), step.answer);
}

TEST(DibRegistry, RemovingTheMiddleEntryKeepsTheOthers) {
    Blocks blocks;
    EXPECT_EQ(DIB_registry_adjust(blocks.a, true), 1u);
    EXPECT_EQ(DIB_registry_adjust(blocks.b, true), 1u);
    EXPECT_EQ(DIB_registry_adjust(blocks.c, true), 1u);
    // A second holder for c makes its count differ from a's, so entries mixed up when b is removed
    // would show as a wrong answer below.
    EXPECT_EQ(DIB_registry_adjust(blocks.c, true), 2u);
    EXPECT_EQ(DIB_registry_adjust(blocks.b, false), 0u);
    EXPECT_EQ(DIB_registry_adjust(blocks.a, true), 2u);
    EXPECT_EQ(DIB_registry_adjust(blocks.c, false), 1u);
    EXPECT_EQ(DIB_registry_adjust(blocks.a, false), 1u);
    EXPECT_EQ(DIB_registry_adjust(blocks.a, false), 0u);
    EXPECT_EQ(DIB_registry_adjust(blocks.c, false), 0u);
    EXPECT_EQ(DIB_registry_adjust(blocks.b, true), 1u);
    EXPECT_EQ(DIB_registry_adjust(blocks.b, false), 0u);
}

TEST(DibRegistry, DropWithoutEntryNeverAnswersZero) {
    Blocks blocks;
    // Zero would tell the caller to free the block, so a drop the registry knows nothing of must
    // answer something else.
    EXPECT_NE(DIB_registry_adjust(blocks.a, false), 0u);
    EXPECT_EQ(DIB_registry_adjust(blocks.a, true), 1u);
    EXPECT_EQ(DIB_registry_adjust(blocks.a, false), 0u);
}

// These two leave the registry keeping every block from then on, so each runs in a process of its own.
TEST(DibRegistryDeathTest, ExitHandlerFreesNoBlockAndLaterDropsFreeNothing) {
    // The checks are made in the child, so both results travel back in its exit code.
    EXPECT_EXIT(
        {
            HGLOBAL held = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 64);
            DIB_registry_adjust(held, true);
            Vellumcrafting::registry_internals::exit_handler();
            bool still_allocated = GlobalSize(held) == 64;
            bool drop_keeps_block = DIB_registry_adjust(held, false) != 0;
            std::exit(still_allocated && drop_keeps_block ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(DibRegistryDeathTest, FailedGrowthNeverLetsABlockBeFreedUnderAHolder) {
    // With two holders and a recorded count of 1, plain counting would answer zero on the first
    // drop and the block would be freed under the other holder.
    EXPECT_EXIT(
        {
            HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 64);
            Vellumcrafting::registry_internals::fail_next_growth();
            DIB_registry_adjust(block, true);                    // first holder, not recorded
            DIB_registry_adjust(block, true);                    // second holder, recorded as 1
            bool kept = DIB_registry_adjust(block, false) != 0;  // one holder is still there
            std::exit(kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
