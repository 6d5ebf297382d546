// The viewer's loader on its own: what it counts as work in hand, which is what the controller's settle()
// waits out.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "page_loader.h"

namespace {

const std::string document = VC_SAMPLE_PAGES;  // three pages

// A page finished and not yet taken is still work in hand: a caller that took the finished pages just before
// the loader finished another must not find the loader idle and leave that page behind.
TEST(PageLoader, AFinishedPageCountsAsBusyUntilItIsTaken) {
    Vellumcrafting::CGdiPlusInit gdiplus;
    std::atomic<int> wakes{0};
    vcview::PageLoader loader([&] { ++wakes; });
    const unsigned ticket = loader.ahead(document, 1);
    loader.wait_until_idle();
    EXPECT_EQ(wakes.load(), 1);
    EXPECT_TRUE(loader.busy());
    const std::vector<vcview::LoadedPage> finished = loader.take_finished();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].request.ticket, ticket);
    EXPECT_EQ(finished[0].status, Vellumcrafting::status_ok);
    EXPECT_FALSE(loader.busy());
}

}  // namespace
