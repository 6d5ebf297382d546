/*
 * Checks how scroll bar requests become a scroll position, first on the plain functions in the
 * view namespace, then through CVellumcraft. A request starts from the stored position, moves it,
 * clamps it for some requests, and reports the result through the caller's UINT, which thumb
 * tracking also reads as its input. The object keeps one position for each bar and uses the
 * drawing area's width or height as the page step. Its tests therefore call device_rect_set before
 * they page or centre, and read the outcome back with get_scroll_pos.
 */
#include <gtest/gtest.h>

#include "Vellumcraft.h"
#include "display/view_arithmetic.h"

using Vellumcrafting::CVellumcraft;
using Vellumcrafting::status_bad_scroll_bar;
using Vellumcrafting::status_ok;
namespace view = Vellumcrafting::view;

namespace {

// One call of scroll_request: start is the stored position, passed_in the caller's UINT before the
// call, extent the page step and limit the upper bound. expected is checked against both the
// position and the reported value.
struct RequestCase {
    LONG start;
    UINT request;
    UINT passed_in;
    LONG extent;
    UINT limit;
    LONG expected;
};

// 2^31, the smallest UINT that turns negative when read as a LONG.
constexpr UINT big = 0x80000000u;

TEST(Scrolling, EachRequestMovesAndClampsAsItsCodeSays) {
    const RequestCase cases[] = {
        {0, SB_LINEUP, 0, 40, 100, 0},
        {0, SB_PAGEUP, 0, 40, 100, 0},
        {95, SB_PAGEDOWN, 0, 40, 100, 100},
        {100, SB_LINEDOWN, 0, 40, 100, 100},
        {50, SB_LINEDOWN, 0, 40, 100, 51},
        {50, SB_LINEUP, 0, 40, 100, 49},
        {50, SB_PAGEUP, 0, 40, 100, 10},
        {50, SB_THUMBTRACK, 250, 40, 200, 200},
        {50, SB_THUMBTRACK, 120, 40, 200, 120},
        {50, SB_THUMBTRACK, big, 40, 200, 0},
        {50, SB_BOTTOM, 0, 40, 300, 300},
        // Not clamped: a limit of 2^31 or more reads back as a negative position.
        {50, SB_BOTTOM, big + 5, 40, big + 5, static_cast<LONG>(big + 5)},
        {50, SB_TOP, 0, 40, 0, 0},
        {50, SB_TOP, 0, 40, 1000, 0},
        {50, SB_THUMBPOSITION, 7, 40, 10, 50},
        {50, SB_ENDSCROLL, 7, 40, 10, 50},
        {50, 1000, 7, 40, 10, 50},
        // Unclamped positions stay as they were for requests that don't clamp.
        {-20, SB_THUMBPOSITION, 0, 40, 10, -20},
        // With limit 0 every clamped request gives 0.
        {50, SB_LINEUP, 0, 40, 0, 0},
        {50, SB_LINEDOWN, 0, 40, 0, 0},
        {50, SB_PAGEUP, 0, 40, 0, 0},
        {50, SB_PAGEDOWN, 0, 40, 0, 0},
        {50, SB_THUMBTRACK, 9, 40, 0, 0},
        // The additions wrap in 32 bits, then the signed lower bound applies.
        {0x7fffffff, SB_LINEDOWN, 0, 40, 0xffffffffu, 0},
        // A negative page extent moves the other way.
        {50, SB_PAGEDOWN, 0, -40, 100, 10},
        // The upper bound is unsigned: a position past 2^31 - 1 can't be reached from below it.
        {0x7ffffff0, SB_LINEDOWN, 0, 40, 0xfffffff0u, 0x7ffffff1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " request " << c.request << " limit " << c.limit);
        LONG position = c.start;
        // A separate variable from position, because the request both reads and overwrites it:
        // tracking to 250 with limit 200 must leave 200 in both.
        UINT reported = c.passed_in;
        view::scroll_request(c.request, position, c.extent, reported, c.limit);
        EXPECT_EQ(position, c.expected);
        EXPECT_EQ(reported, static_cast<UINT>(c.expected));
    }
}

// The two bounds use different signedness. A signed upper check would see the limit 2^31 as
// negative and pull 5 down, while an unsigned check applied first to -1 would give 100 instead of
// 0.
TEST(Scrolling, ClampBoundsSignedBelowAndUnsignedAbove) {
    struct {
        LONG start;
        UINT limit;
        LONG expected;
    } const cases[] = {{-1, 100, 0}, {101, 100, 100}, {100, 100, 100}, {5, 0, 0}, {5, big, 5}, {-5, big, 0}};
    for (const auto& c : cases) {
        LONG position = c.start;
        view::clamp_position(position, c.limit);
        EXPECT_EQ(position, c.expected) << c.start << " within " << c.limit;
    }
}

// The result is the first two arguments added together, minus half the extent: 0 + 10 - 400 / 2 =
// -190. Odd extents lose their half, so 401 gives -200 and -401 gives +200.
TEST(Scrolling, CentringHalvesTheExtentTowardZero) {
    EXPECT_EQ(view::centring_scroll(0, 10, 400), -190);
    EXPECT_EQ(view::centring_scroll(0, 20, 300), -130);
    EXPECT_EQ(view::centring_scroll(0, 0, 401), -200);
    EXPECT_EQ(view::centring_scroll(0, 0, -401), 200);
    EXPECT_EQ(view::centring_scroll(100, 50, 200), 50);
}

// Through the image object, with no page: only device_rect and display_rect matter.
TEST(Scrolling, ScrollAreaSetReportsVerticalFirstAndClampsNothing) {
    CVellumcraft image;
    image.device_rect_set({0, 0, 400, 300});  // lays out a zero-size page at (200, 150)
    UINT first = 0, second = 0;
    // The layout origin (200, 150) equals half the area, so the two cancel and the point itself
    // comes out: 200 + 10 - 200 = 10 across and 150 + 20 - 150 = 20 down.
    image.display_scroll_area_set({10, 20}, first, second);
    EXPECT_EQ(first, 20u);
    EXPECT_EQ(second, 10u);
    image.display_scroll_area_set({-300, -200}, first, second);
    EXPECT_EQ(first, static_cast<UINT>(-200));
    EXPECT_EQ(second, static_cast<UINT>(-300));
    INT x = 0, y = 0;
    EXPECT_EQ(image.get_scroll_pos(SB_HORZ, x), status_ok);
    EXPECT_EQ(image.get_scroll_pos(SB_VERT, y), status_ok);
    EXPECT_EQ(x, -300);
    EXPECT_EQ(y, -200);
}

TEST(Scrolling, EachBarScrollsItsOwnAxisByItsOwnExtent) {
    CVellumcraft image;
    image.device_rect_set({0, 0, 40, 30});
    UINT position = 0;
    EXPECT_EQ(image.display_scroll_image(SB_HORZ, SB_PAGEDOWN, position, 1000), status_ok);
    EXPECT_EQ(position, 40u);
    // position still holds 40 from the other bar, yet the result is 0 + 30: a page request starts
    // from the bar's own stored position, not from the value passed in.
    EXPECT_EQ(image.display_scroll_image(SB_VERT, SB_PAGEDOWN, position, 1000), status_ok);
    EXPECT_EQ(position, 30u);
    EXPECT_EQ(image.display_scroll_image(SB_VERT, SB_LINEDOWN, position, 1000), status_ok);
    EXPECT_EQ(position, 31u);
    INT x = 0, y = 0;
    image.get_scroll_pos(SB_HORZ, x);
    image.get_scroll_pos(SB_VERT, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 31);
}

TEST(Scrolling, ABadBarChangesNothingAndWritesNothing) {
    CVellumcraft image;
    image.device_rect_set({0, 0, 40, 30});
    UINT position = 77;
    EXPECT_EQ(image.display_scroll_image(SB_HORZ, SB_LINEDOWN, position, 10), status_ok);
    // The mix covers requests that step, track, jump and do nothing, so the bar must be rejected
    // before any of them reaches the position or the caller's value.
    for (UINT request : {0u, 1u, 3u, 5u, 7u, 8u}) {
        position = 77;
        EXPECT_EQ(image.display_scroll_image(2, request, position, 10), status_bad_scroll_bar);
        EXPECT_EQ(position, 77u);
        EXPECT_EQ(image.display_scroll_image(-1, request, position, 10), status_bad_scroll_bar);
        EXPECT_EQ(position, 77u);
    }
    // 55 is a marker that a rejected call must leave in place. The 1 read afterwards comes from
    // the single line-down above, so the rejected requests didn't move the horizontal bar either.
    INT x = 55;
    EXPECT_EQ(image.get_scroll_pos(2, x), status_bad_scroll_bar);
    EXPECT_EQ(x, 55);
    EXPECT_EQ(image.get_scroll_pos(SB_HORZ, x), status_ok);
    EXPECT_EQ(x, 1);
}

// Neither a new zoom nor a smaller area clamps the stored position again; 25 survives both,
// although the area is now just 3 high.
TEST(Scrolling, LayoutChangesLeaveThePositionAlone) {
    CVellumcraft image;
    image.device_rect_set({0, 0, 40, 30});
    UINT position = 25;
    image.display_scroll_image(SB_VERT, SB_THUMBTRACK, position, 100);
    image.display_zoom_set(300);
    image.device_rect_set({0, 0, 4, 3});
    INT y = 0;
    image.get_scroll_pos(SB_VERT, y);
    EXPECT_EQ(y, 25);
    // A thumb-position request reports the position even when it is out of range now.
    EXPECT_EQ(image.display_scroll_image(SB_VERT, SB_THUMBPOSITION, position, 10), status_ok);
    EXPECT_EQ(position, 25u);
}

TEST(Scrolling, LargeLimitOnBottomReadsBackNegative) {
    CVellumcraft image;
    UINT position = 0;
    image.display_scroll_image(SB_HORZ, SB_BOTTOM, position, 0xfffffff0u);
    INT x = 0;
    image.get_scroll_pos(SB_HORZ, x);
    // The same bits seen two ways: 0xfffffff0 is 2^32 - 16, which is -16 as a signed INT.
    EXPECT_EQ(x, -16);
    EXPECT_EQ(position, 0xfffffff0u);
}

}  // namespace
