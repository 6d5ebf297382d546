// A host that keeps GDI+ and its page in static objects: both live until the process exits and are let go
// while statics are destroyed, after the library's registry and the stand-in's own exit steps have run.
// The program is clean under the sanitizers and valgrind only if nothing is used after it has gone.
#include <gtest/gtest.h>

#include "Vellumcraft.h"
#include "test_support.h"

using namespace Vellumcrafting;

namespace {

CGdiPlusInit gdiplus;
CVellumcraft page;

TEST(StaticPage, APageHeldByAStaticObjectIsLetGoAtExit) {
    // Large enough that the DIB sections of the load and the turn are kept for reuse by the stand-in.
    ASSERT_EQ(vctest::load(page, VC_SAMPLE_PAGE), status_ok);
    ASSERT_EQ(page.rotate_multiple_90(1), status_ok);
    LONG width = 0, height = 0;
    WORD bits = 0;
    page.image_dimensions_get(width, height, bits);
    EXPECT_EQ(width, 900);
    EXPECT_EQ(height, 1200);
}

}  // namespace
