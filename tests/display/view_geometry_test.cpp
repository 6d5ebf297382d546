/*
 * Checks the arithmetic that places a page in the drawing area and converts between page and
 * device coordinates, first on the view functions with plain numbers and then through
 * CVellumcraft. lay_out turns the page rectangle, the area and the zoom percentage into a device
 * rectangle; the two mapping functions then use its left or top edge as origin, together with the
 * scroll position and the zoom. In the object, device_rect_set and a nonzero display_zoom_set redo
 * the layout, whereas taking a new page doesn't, so the order of those calls decides what the
 * later ones see.
 */
#include <gtest/gtest.h>

#include "Vellumcraft.h"
#include "display/view_arithmetic.h"
#include "display_support.h"

using Vellumcrafting::CVellumcraft;
namespace view = Vellumcrafting::view;

namespace {

// Takes the edges in RECT order and checks each one separately, so a single failure shows every
// edge that is off.
void expect_rect(const RECT& actual, LONG left, LONG top, LONG right, LONG bottom) {
    EXPECT_EQ(actual.left, left);
    EXPECT_EQ(actual.top, top);
    EXPECT_EQ(actual.right, right);
    EXPECT_EQ(actual.bottom, bottom);
}

// Inputs and result of one lay_out call. The image rectangle has inclusive edges, so a page 400
// pixels wide is written as 0 to 399 and the layout works with 399.
struct LayoutCase {
    RECT image;
    RECT device;
    UINT zoom;
    RECT expected;
};

// Per axis, the extent times zoom / 100 is truncated and half of the remaining margin becomes the
// left or top edge. At 151, 399 gives 602, which is more than 600, so the left edge is the area's
// 0; 299 gives 451, and (500 - 451) / 2 = 24 is the top.
TEST(ViewGeometry, LayoutCentresOnEachAxisWhereThePageFits) {
    const LayoutCase cases[] = {
        {{0, 0, 399, 299}, {0, 0, 600, 500}, 100, {100, 100, 499, 399}},
        // 598.5 and 448.5 truncate.
        {{0, 0, 399, 299}, {0, 0, 600, 500}, 150, {1, 26, 599, 474}},
        // Too wide: placed at the left edge, still centred vertically.
        {{0, 0, 399, 299}, {0, 0, 600, 500}, 151, {0, 24, 602, 475}},
        // The margin counts from 0, not from the area's left and top.
        {{0, 0, 399, 299}, {20, 10, 620, 510}, 100, {100, 100, 499, 399}},
        // Zoomed width 599 leaves no margin: the area's left.
        {{0, 0, 599, 299}, {20, 10, 620, 510}, 100, {20, 100, 619, 399}},
        // A margin of 1 halves to 0, which is not positive.
        {{0, 0, 599, 0}, {0, 0, 600, 0}, 100, {0, 0, 599, 0}},
        {{0, 0, 598, 0}, {0, 0, 600, 0}, 100, {1, 0, 599, 0}},
        // No page: a zero-size rectangle in the middle of the area.
        {{0, 0, 0, 0}, {0, 0, 600, 500}, 100, {300, 250, 300, 250}},
        // The product wraps in 32 bits: 2^31 * 200 = 0 modulo 2^32.
        {{0, 0, 0x40000000, 0}, {0, 0, 100, 100}, 400, {50, 50, 50, 50}},
        // Unsigned: 0xffffffff * 100 wraps to 0xffffff9c, / 100 = 42949671.
        {{1, 0, 0, 0}, {0, 0, 0, 0}, 100, {0, 0, 42949671, 0}},
        // Negative margin halves toward zero, so the area's edge is used.
        {{0, 0, 1000, 1000}, {-5, -7, 10, 10}, 100, {-5, -7, 995, 993}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " image right " << c.image.right);
        RECT actual = view::lay_out(c.image, c.device, c.zoom);
        expect_rect(actual, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
    }
}

// Inputs and results of one describe_zoom call; just the widths matter, so the rectangle is given
// by its left and right edges.
struct DescribeCase {
    LONG rect_left;
    LONG rect_right;
    LONG area_width;
    UINT zoom;
    int status;
    UINT expected;
};

// The result is the zoom divided by (rectangle width / area width), plus 0.5, truncated. A width
// of 450 in 600 at zoom 100 gives 133.33 + 0.5, so 133; a width of 700 gives 85.71 + 0.5, so 86.
TEST(ViewGeometry, ZoomDescriptionDividesTheZoomByTheRatio) {
    const DescribeCase cases[] = {
        {0, 300, 600, 100, Vellumcrafting::status_ok, 200},
        {0, 450, 600, 100, Vellumcrafting::status_ok, 133},
        {0, 700, 600, 100, Vellumcrafting::status_ok, 86},
        {10, 410, 600, 150, Vellumcrafting::status_ok, 225},
        // 3 / (16 / 600) and 7 / (16 / 120) land beside 112.5 and 52.5 in double precision, on the sides
        // opposite to where the x87 unit's extended precision puts them.
        {0, 16, 600, 3, Vellumcrafting::status_ok, 112},
        {0, 16, 120, 7, Vellumcrafting::status_ok, 53},
        // -200 + 0.5 truncates toward zero to -199, kept as its bit pattern.
        {300, 0, 600, 100, Vellumcrafting::status_ok, static_cast<UINT>(-199)},
        {5, 5, 600, 100, Vellumcrafting::status_zoom_undefined, 0},
        {0, 300, 0, 100, Vellumcrafting::status_zoom_undefined, 0},
        // Far beyond 32 bits: only the low 32 bits of the integer remain.
        {0, 1, 600, 0x80000001u, Vellumcrafting::status_ok, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rect " << c.rect_left << ".." << c.rect_right << " zoom " << c.zoom);
        // Starts at a value that no case expects, which proves that the undefined cases write 0
        // instead of leaving the caller's variable alone.
        UINT zoom = 12345;
        EXPECT_EQ(view::describe_zoom(view::wrap_sub(c.rect_right, c.rect_left), c.area_width, c.zoom, zoom), c.status);
        EXPECT_EQ(zoom, c.expected);
    }
}

// Shared by both directions: one test feeds device and expects image, the other does the reverse.
// The rows aren't all reversible, because each direction truncates.
struct MappingCase {
    UINT zoom;
    LONG origin;
    LONG scroll;
    LONG device;
    LONG image;
};

// The formula is (device + scroll - origin) / (zoom / 100), cut toward zero. At zoom 200 with
// origin 100, device 99 gives -0.5 and 101 gives 0.5, so 99, 100 and 101 all land on image 0. At
// zoom 300, -5 gives -1.67 and becomes -1.
TEST(ViewGeometry, DeviceToImageTruncates) {
    const MappingCase cases[] = {
        {200, 100, 0, 99, 0},    {200, 100, 0, 100, 0}, {200, 100, 0, 101, 0}, {200, 100, 0, 102, 1},
        {100, 100, 0, 499, 399}, {100, 100, 30, 70, 0}, {50, 0, 0, 7, 14},     {300, 0, 0, -5, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " device " << c.device);
        EXPECT_EQ(view::device_to_image(c.device, c.scroll, c.origin, c.zoom), c.image);
    }
}

// The image coordinate is divided by 100 / zoom and truncated before the origin is added and the
// scroll subtracted. For 399 at zoom 150 that is 598.5, cut to 598, plus origin 1, which gives
// 599.
TEST(ViewGeometry, ImageToDeviceDividesByTheFactor) {
    const MappingCase cases[] = {
        // 500 / (100 / 3) is just under 15 in double precision.
        {3, 100, 0, 114, 500}, {3, 100, 7, 107, 500}, {100, 100, 0, 499, 399},
        {200, 100, 0, 102, 1}, {150, 1, 0, 599, 399},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " image " << c.image);
        EXPECT_EQ(view::image_to_device(c.image, c.scroll, c.origin, c.zoom), c.device);
    }
}

TEST(ViewGeometry, TruncationKeepsTheLow32Bits) {
    EXPECT_EQ(view::truncate_low_32(-199.5), -199);
    EXPECT_EQ(view::truncate_low_32(4294967296.0 + 5.9), 5);
    EXPECT_EQ(view::truncate_low_32(2147483648.0), static_cast<LONG>(0x80000000u));
    EXPECT_EQ(view::truncate_low_32(-4294967301.0), -5);
    EXPECT_EQ(view::truncate_low_32(1e300), 0);
}

// What a new object does, with no page in it.
TEST(ViewGeometry, DeviceRectSetOnANewObjectLaysOutAZeroSizePageInTheMiddle) {
    CVellumcraft image;
    image.device_rect_set({0, 0, 600, 500});
    RECT rect{};
    image.device_rect_get(rect);
    // With no page the extent is 0, so the whole area is margin: 600 / 2 = 300 and 500 / 2 = 250.
    expect_rect(rect, 300, 250, 300, 250);
}

TEST(ViewGeometry, ZoomZeroIsIgnored) {
    CVellumcraft image;
    image.device_rect_set({0, 0, 600, 500});
    image.display_zoom_set(0);
    UINT zoom = 0;
    // A rectangle as wide as the area has ratio 1, so the description returns the current zoom
    // itself: still the initial 100, not 0.
    ASSERT_EQ(image.display_zoom_describe({0, 0, 600, 0}, zoom), Vellumcrafting::status_ok);
    EXPECT_EQ(zoom, 100u);
}

TEST(ViewGeometry, ZoomDescriptionUsesTheDeviceRectAndTheCurrentZoom) {
    CVellumcraft image;
    UINT zoom = 7;
    // The area has width 0 until device_rect_set is called, so there is no ratio to divide by; the
    // caller's 7 is replaced by 0.
    EXPECT_EQ(image.display_zoom_describe({0, 0, 300, 0}, zoom), Vellumcrafting::status_zoom_undefined);
    EXPECT_EQ(zoom, 0u);
    image.device_rect_set({0, 0, 600, 500});
    // Top and bottom are odd on purpose: the description depends on the width alone, 100 / (300 /
    // 600) = 200.
    EXPECT_EQ(image.display_zoom_describe({0, 99, 300, -4}, zoom), Vellumcrafting::status_ok);
    EXPECT_EQ(zoom, 200u);
    image.display_zoom_set(150);
    EXPECT_EQ(image.display_zoom_describe({10, 0, 410, 0}, zoom), Vellumcrafting::status_ok);
    EXPECT_EQ(zoom, 225u);
    EXPECT_EQ(image.display_zoom_describe({300, 0, 0, 0}, zoom), Vellumcrafting::status_ok);
    // A rectangle dragged from right to left has width -300: 150 / -0.5 + 0.5 = -299.5, truncated
    // to -299 and stored as its bit pattern.
    EXPECT_EQ(zoom, static_cast<UINT>(-299));
}

}  // namespace

namespace {

unsigned white(LONG, LONG) { return 0xffffff; }

// The numeric cases again, through the image object holding a 400 x 300 page.
TEST(ViewGeometryOfAPage, LayoutZoomTemplateAndMappingThroughTheObject) {
    // A single object goes through all the steps, so each one starts from the zoom and area left
    // by the one before.
    CVellumcraft image;
    vcdisplay::take_page(image, 400, 300, white);
    RECT rect{};
    image.device_rect_set({0, 0, 600, 500});
    image.device_rect_get(rect);
    expect_rect(rect, 100, 100, 499, 399);
    image.display_zoom_set(150);
    image.device_rect_get(rect);
    expect_rect(rect, 1, 26, 599, 474);
    image.display_zoom_set(151);
    image.device_rect_get(rect);
    expect_rect(rect, 0, 24, 602, 475);
    // Zoom 0 has to leave the layout for 151 standing as well as the zoom value.
    image.display_zoom_set(0);
    image.device_rect_get(rect);
    expect_rect(rect, 0, 24, 602, 475);
    image.display_zoom_set(100);
    image.device_rect_set({20, 10, 620, 510});
    image.device_rect_get(rect);
    expect_rect(rect, 100, 100, 499, 399);

    image.device_rect_set({0, 0, 600, 500});
    image.set_template_rect({0, 0, 399, 299});
    POINT corner{399, 299};
    // At zoom 100 with no scroll the mapping just adds the origin 100, so the page's last pixel
    // lands on the layout's inclusive right and bottom edges, and mapping it back loses nothing.
    image.display_image_to_device(corner);
    EXPECT_EQ(corner.x, 499);
    EXPECT_EQ(corner.y, 399);
    image.display_device_to_image(corner);
    EXPECT_EQ(corner.x, 399);
    EXPECT_EQ(corner.y, 299);

    image.display_zoom_set(200);  // 798 wide in 998: display_rect.left is 100
    // The zoom was set while the old area was still in force, so the origin 100, (998 - 798) / 2,
    // holds from this call on.
    image.device_rect_set({0, 0, 998, 1000});
    image.device_rect_get(rect);
    ASSERT_EQ(rect.left, 100);
    for (LONG device : {99, 100, 101}) {
        POINT p{device, 500};
        image.display_device_to_image(p);
        EXPECT_EQ(p.x, 0);
    }
    POINT p{102, 0};
    image.display_device_to_image(p);
    EXPECT_EQ(p.x, 1);
}

// The template's top left corner, mapped with the scroll in force, gives 10 + 100 - 30 = 80 across
// and 20 + 100 = 120 down; the vertical axis isn't scrolled.
TEST(ViewGeometryOfAPage, ATemplateFollowsTheScrollAtTheTimeItIsSet) {
    CVellumcraft image;
    vcdisplay::take_page(image, 400, 300, white);
    image.device_rect_set({0, 0, 600, 500});
    UINT position = 30;
    image.display_scroll_image(SB_HORZ, SB_THUMBTRACK, position, 1000);
    image.set_template_rect({10, 20, 110, 120});
    POINT top_left{10, 20};
    image.display_image_to_device(top_left);
    EXPECT_EQ(top_left.x, 80);
    EXPECT_EQ(top_left.y, 120);
    image.display_zoom_set(3);
    POINT distant{500, 0};
    image.display_image_to_device(distant);
    RECT rect{};
    image.device_rect_get(rect);
    // The new zoom laid the page out again, so the origin is read back instead of assumed, while
    // the scroll of 30 stayed. 500 / (100 / 3) falls just short of 15 and counts as 14.
    EXPECT_EQ(distant.x, rect.left + 14 - 30);
}

TEST(ViewGeometryOfAPage, ANewPageKeepsThePreviousLayoutUntilTheNextOne) {
    CVellumcraft image;
    vcdisplay::take_page(image, 400, 300, white);
    image.device_rect_set({0, 0, 600, 500});
    // Taking a page changes the size but not the device rectangle. Code that reads the rectangle
    // before the next layout gets the old page's, here still 100 to 499.
    vcdisplay::take_page(image, 100, 50, white);
    RECT rect{};
    image.device_rect_get(rect);
    expect_rect(rect, 100, 100, 499, 399);
    image.device_rect_set({0, 0, 600, 500});
    image.device_rect_get(rect);
    // The 100 x 50 page counts as 99 x 49: (600 - 99) / 2 = 250 and (500 - 49) / 2 = 225.
    expect_rect(rect, 250, 225, 349, 274);
}

TEST(ViewGeometryOfAPage, ScrollAreaSetCentresTheViewOnAPointOfThePage) {
    CVellumcraft image;
    vcdisplay::take_page(image, 500, 400, white);
    image.device_rect_set({0, 0, 400, 300});  // too big: placed at (0, 0)
    UINT first = 0, second = 0;
    image.display_scroll_area_set({10, 20}, first, second);
    // Vertical comes first: 0 + 20 - 300 / 2 = -130, then 0 + 10 - 400 / 2 = -190 across. A point
    // near the page's corner gives negative positions, which are kept unclamped.
    EXPECT_EQ(first, static_cast<UINT>(-130));
    EXPECT_EQ(second, static_cast<UINT>(-190));
    INT x = 0;
    image.get_scroll_pos(SB_HORZ, x);
    EXPECT_EQ(x, -190);
}

}  // namespace
