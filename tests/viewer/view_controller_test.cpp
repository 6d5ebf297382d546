// The viewer's controller with no window: sequences of a host's input, each with the view it must end in.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "fit_zoom.h"
#include "status_text.h"
#include "view_controller.h"

namespace {

using vcview::Command;
using vcview::Key;
using vcview::Modifiers;
using vcview::MouseButton;
using vcview::ScrollBar;
using vcview::ViewController;
using Vellumcrafting::status_ok;

// The build has to define these path macros. The numbers expected below depend on the pages'
// sizes, and some checks also on the file names sample_page.png and sample_pages.tif, so another
// test image means new expectations.
const std::string sample = VC_SAMPLE_PAGE;     // 1200 x 900
const std::string document = VC_SAMPLE_PAGES;  // three pages: 425 x 550, 550 x 425, 300 x 400
const std::string not_an_image = std::string(VC_TEST_DATA) + "/not_an_image.txt";

// Modifiers are part of the operation, with one enumerator for a plain key, one for Ctrl and one
// for Shift. That leaves a step's three integers free for positions and amounts.
enum class Op { open, resize, key, ctrl_key, shift_key, wheel, ctrl_wheel, shift_wheel, bar, press, drag, release };

// What a, b and c hold depends on op: width and height for resize, the Key value in a for the key
// operations, x, y and delta for the wheel, and the bar, request and track position for bar. For
// open, a picks the file: 0 the sample, 2 the document, 1 the file that is no image, which the
// test body handles itself.
struct Step {
    Op op;
    int a = 0, b = 0, c = 0;
};

Step open_sample() { return {Op::open}; }
Step open_document() { return {Op::open, 2}; }
Step resize(int w, int h) { return {Op::resize, w, h}; }
Step key(Key k) { return {Op::key, static_cast<int>(k)}; }
Step ctrl_key(Key k) { return {Op::ctrl_key, static_cast<int>(k)}; }
Step shift_key(Key k) { return {Op::shift_key, static_cast<int>(k)}; }
Step wheel(int x, int y, int delta) { return {Op::wheel, x, y, delta}; }
Step ctrl_wheel(int x, int y, int delta) { return {Op::ctrl_wheel, x, y, delta}; }
Step shift_wheel(int delta) { return {Op::shift_wheel, 0, 0, delta}; }
// The request goes through int to fit in a Step and is cast back to UINT in apply. The track
// position matters for the thumb requests and stays 0 for the others.
Step bar(int which, UINT request, int track = 0) { return {Op::bar, which, static_cast<int>(request), track}; }
// This only presses the button, and c records which one: 1 for left, anything else for right. A
// sequence needs a release, and usually a drag_to, after it to complete the drag.
Step left_drag(int x0, int y0) { return {Op::press, x0, y0, 1}; }
Step right_drag(int x0, int y0) { return {Op::press, x0, y0, 2}; }
Step drag_to(int x, int y) { return {Op::drag, x, y}; }
Step release(int x, int y) { return {Op::release, x, y}; }

// Turns one step into the matching controller call, casting the integers back to their types.
// Return values are dropped, so a sequence is judged by its final view. An open step with a of 1
// must not come here, since anything but 2 opens the sample.
void apply(ViewController& view, const Step& s) {
    // Modifiers takes Ctrl first and Shift second, the order that the braced pairs in the later
    // tests rely on too.
    const Modifiers none{}, control{true, false}, shift{false, true};
    switch (s.op) {
        case Op::open:
            view.open(s.a == 2 ? document : sample);
            break;
        case Op::resize:
            view.resize(s.a, s.b);
            break;
        case Op::key:
            view.key(static_cast<Key>(s.a), none);
            break;
        case Op::ctrl_key:
            view.key(static_cast<Key>(s.a), control);
            break;
        case Op::shift_key:
            view.key(static_cast<Key>(s.a), shift);
            break;
        case Op::wheel:
            view.wheel({s.a, s.b}, s.c, none);
            break;
        case Op::ctrl_wheel:
            view.wheel({s.a, s.b}, s.c, control);
            break;
        case Op::shift_wheel:
            view.wheel({s.a, s.b}, s.c, shift);
            break;
        case Op::bar:
            view.scroll(s.a, static_cast<UINT>(s.b), static_cast<UINT>(s.c));
            break;
        case Op::press:
            // A c of 1 is the left button, which marks a template, and the 2 that right_drag
            // stores falls to the right button, which pans.
            view.press(s.c == 1 ? MouseButton::left : MouseButton::right, {s.a, s.b});
            break;
        case Op::drag:
            view.move({s.a, s.b});
            break;
        case Op::release:
            view.release({s.a, s.b});
            break;
    }
}

// The state a sequence must end in. Nothing is compared between steps, so a case that cares about
// an intermediate state needs an entry of its own that stops there.
struct View {
    UINT zoom;
    bool fitting;
    // Right and bottom are the last pixel, not one past it: 1200 pixels at 100 % give 0 to 1199.
    // Scrolling doesn't shift this rectangle, which stays at 0 on an axis where the page is larger
    // than the client area.
    RECT laid_out;  // device_rect_get
    // Each bar is written as position, page, limit. The page is the client size and the limit is
    // the laid-out size less the client size, or 0 where the page fits: 1200 pixels in 800 give a
    // limit of 400.
    ScrollBar horizontal, vertical;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    View want;
};

// Fit in 800 x 600: 67 % rounds up past the width, so 66 %, a 791 x 593 page centred at (4, 3).
const View fitted{66, true, {4, 3, 795, 596}, {0, 800, 0}, {0, 600, 0}};
// 100 % around the centre: the page pixel (600, 450) stays at (400, 300).
const View actual{100, false, {0, 0, 1199, 899}, {200, 800, 400}, {150, 600, 300}};

// Sizes are rounded down from the last pixel: at 125 %, 1199 becomes 1498, so the page is 1499
// wide and the limit is 1499 - 800 = 699. Ctrl+wheel at (100, 100) starts with page pixel 200 +
// 100 = 300 under the cursor, which moves to 375, so the position becomes 275; vertically, 312.5 -
// 100 rounds up to 213. A wheel notch is 3 lines of 16 pixels, taking 150 to 198. Centring rounds
// halves up: a 425 wide page in 800 starts at 188.
const Case cases[] = {
    {"open fits the page", {resize(800, 600), open_sample()}, fitted},
    {"open before the first size", {open_sample(), resize(800, 600)}, fitted},
    {"100 % keeps the centre", {resize(800, 600), open_sample(), key(Key::digit_1)}, actual},
    {"Ctrl+1 is 100 % too", {resize(800, 600), open_sample(), ctrl_key(Key::digit_1)}, actual},
    {"fit again", {resize(800, 600), open_sample(), key(Key::digit_1), ctrl_key(Key::digit_0)}, fitted},
    {"zoom in steps from the fit",
     {resize(800, 600), open_sample(), key(Key::plus)},
     {67, false, {0, 0, 803, 602}, {2, 800, 4}, {2, 600, 3}}},
    {"zoom out steps",
     {resize(800, 600), open_sample(), key(Key::digit_1), key(Key::minus), key(Key::minus)},
     {67, false, {0, 0, 803, 602}, {2, 800, 4}, {2, 600, 3}}},
    {"End, Home and Space",
     {resize(800, 600), open_sample(), key(Key::digit_1), key(Key::end)},
     {100, false, {0, 0, 1199, 899}, {200, 800, 400}, {300, 600, 300}}},
    {"Home goes to the top",
     {resize(800, 600), open_sample(), key(Key::digit_1), key(Key::end), key(Key::home)},
     {100, false, {0, 0, 1199, 899}, {200, 800, 400}, {0, 600, 300}}},
    {"Space pages down to the bottom",
     {resize(800, 600), open_sample(), key(Key::digit_1), key(Key::space)},
     {100, false, {0, 0, 1199, 899}, {200, 800, 400}, {300, 600, 300}}},
    {"Shift+Space pages up",
     {resize(800, 600), open_sample(), key(Key::digit_1), shift_key(Key::space)},
     {100, false, {0, 0, 1199, 899}, {200, 800, 400}, {0, 600, 300}}},
    {"arrows move a line of 16 pixels",
     {resize(800, 600), open_sample(), key(Key::digit_1), key(Key::down), key(Key::left), key(Key::left)},
     {100, false, {0, 0, 1199, 899}, {168, 800, 400}, {166, 600, 300}}},
    {"the wheel scrolls three lines a notch",
     {resize(800, 600), open_sample(), key(Key::digit_1), wheel(5, 5, -120)},
     {100, false, {0, 0, 1199, 899}, {200, 800, 400}, {198, 600, 300}}},
    {"half notches add up",
     {resize(800, 600), open_sample(), key(Key::digit_1), wheel(5, 5, 60), wheel(5, 5, 60)},
     {100, false, {0, 0, 1199, 899}, {200, 800, 400}, {102, 600, 300}}},
    {"Shift+wheel scrolls sideways",
     {resize(800, 600), open_sample(), key(Key::digit_1), shift_wheel(-240)},
     {100, false, {0, 0, 1199, 899}, {296, 800, 400}, {150, 600, 300}}},
    {"Ctrl+wheel zooms around the cursor",
     {resize(800, 600), open_sample(), key(Key::digit_1), ctrl_wheel(100, 100, 120)},
     {125, false, {0, 0, 1498, 1123}, {275, 800, 699}, {213, 600, 524}}},
    {"Ctrl+wheel over a fitting page",
     {resize(800, 600), open_sample(), ctrl_wheel(400, 300, -120)},
     {50, false, {100, 75, 699, 524}, {0, 800, 0}, {0, 600, 0}}},
    {"scroll-bar lines and pages",
     {resize(800, 600), open_sample(), key(Key::digit_1), bar(SB_VERT, SB_LINEDOWN), bar(SB_HORZ, SB_PAGELEFT)},
     {100, false, {0, 0, 1199, 899}, {0, 800, 400}, {166, 600, 300}}},
    {"thumb track is clamped to the limit",
     {resize(800, 600), open_sample(), key(Key::digit_1), bar(SB_HORZ, SB_THUMBTRACK, 100000),
      bar(SB_VERT, SB_THUMBTRACK, 7)},
     {100, false, {0, 0, 1199, 899}, {400, 800, 400}, {7, 600, 300}}},
    {"thumb position and end of scroll move nothing",
     {resize(800, 600), open_sample(), key(Key::digit_1), bar(SB_VERT, SB_THUMBPOSITION, 9),
      bar(SB_VERT, SB_ENDSCROLL)},
     actual},
    {"top and bottom on the horizontal bar",
     {resize(800, 600), open_sample(), key(Key::digit_1), bar(SB_HORZ, SB_RIGHT), bar(SB_VERT, SB_TOP)},
     {100, false, {0, 0, 1199, 899}, {400, 800, 400}, {0, 600, 300}}},
    {"a fitting page keeps its bars at 0",
     {resize(800, 600), open_sample(), bar(SB_VERT, SB_BOTTOM), key(Key::end)},
     fitted},
    {"past 65,535 pixels the thumb still tracks",
     {resize(800, 600), open_sample(), key(Key::digit_1), ctrl_wheel(0, 0, 120 * 13),
      bar(SB_HORZ, SB_THUMBTRACK, 70001)},
     {6400, false, {0, 0, 76736, 57536}, {70001, 800, 75937}, {9600, 600, 56937}}},
    {"zoom stops at its largest step",
     {resize(800, 600), open_sample(), key(Key::digit_1), ctrl_wheel(0, 0, 120 * 30), key(Key::plus)},
     {6400, false, {0, 0, 76736, 57536}, {12800, 800, 75937}, {9600, 600, 56937}}},
    {"a resize refits a fitting page",
     {resize(800, 600), open_sample(), resize(400, 400)},
     {33, true, {2, 52, 397, 348}, {0, 400, 0}, {0, 400, 0}}},
    {"a resize keeps a chosen zoom and clamps the scroll",
     {resize(800, 600), open_sample(), key(Key::digit_1), key(Key::end), resize(1000, 800)},
     {100, false, {0, 0, 1199, 899}, {200, 1000, 200}, {100, 800, 100}}},
    {"a resize to nothing",
     {resize(800, 600), open_sample(), key(Key::digit_1), resize(0, 0)},
     {100, false, {0, 0, 1199, 899}, {200, 0, 1200}, {150, 0, 900}}},
    {"turn right refits",
     {resize(800, 600), open_sample(), key(Key::letter_r)},
     {50, true, {175, 0, 624, 599}, {0, 800, 0}, {0, 600, 0}}},
    {"turn left keeps 100 % and starts at the top",
     {resize(800, 600), open_sample(), key(Key::digit_1), key(Key::letter_l)},
     {100, false, {0, 0, 899, 1199}, {0, 800, 100}, {0, 600, 600}}},
    {"turning back and forth", {resize(800, 600), open_sample(), key(Key::letter_l), key(Key::letter_r)}, fitted},
    {"invert keeps the view",
     {resize(800, 600), open_sample(), key(Key::digit_1), key(Key::down), key(Key::letter_i)},
     {100, false, {0, 0, 1199, 899}, {200, 800, 400}, {166, 600, 300}}},
    {"a right drag pans",
     {resize(800, 600), open_sample(), key(Key::digit_1), right_drag(300, 300), drag_to(250, 320), release(240, 330)},
     {100, false, {0, 0, 1199, 899}, {260, 800, 400}, {120, 600, 300}}},
    {"a template drag moves no view",
     {resize(800, 600), open_sample(), left_drag(104, 103), drag_to(150, 120), release(204, 153)},
     fitted},
    {"a document opens at its first page, a small one at 100 %",
     {resize(800, 600), open_document()},
     {100, true, {188, 25, 612, 574}, {0, 800, 0}, {0, 600, 0}}},
    {"Shift+0 enlarges a small page to fit",
     {resize(800, 600), open_document(), shift_key(Key::digit_0)},
     {109, true, {169, 1, 631, 599}, {0, 800, 0}, {0, 600, 0}}},
    {"N shows the next page, fitted",
     {resize(800, 600), open_document(), key(Key::letter_n)},
     {100, true, {125, 88, 674, 512}, {0, 800, 0}, {0, 600, 0}}},
    {"an enlarging fit is kept from page to page",
     {resize(800, 600), open_document(), shift_key(Key::digit_0), key(Key::letter_n)},
     {141, true, {13, 1, 787, 598}, {0, 800, 0}, {0, 600, 0}}},
    {"Ctrl+Page Down twice, then P",
     {resize(800, 600), open_document(), ctrl_key(Key::page_down), ctrl_key(Key::page_down), key(Key::letter_p)},
     {100, true, {125, 88, 674, 512}, {0, 800, 0}, {0, 600, 0}}},
    {"past the last page stays there",
     {resize(800, 600), open_document(), shift_key(Key::digit_0), key(Key::letter_n), key(Key::letter_n),
      key(Key::letter_n)},
     {150, true, {176, 1, 624, 599}, {0, 800, 0}, {0, 600, 0}}},
    {"before the first page stays there",
     {resize(800, 600), open_document(), ctrl_key(Key::page_up)},
     {100, true, {188, 25, 612, 574}, {0, 800, 0}, {0, 600, 0}}},
    {"Ctrl+End and Ctrl+Home go to the last and the first page",
     {resize(800, 600), open_document(), shift_key(Key::digit_0), ctrl_key(Key::end)},
     {150, true, {176, 1, 624, 599}, {0, 800, 0}, {0, 600, 0}}},
    {"Ctrl+Home goes back to the first page",
     {resize(800, 600), open_document(), ctrl_key(Key::end), ctrl_key(Key::home)},
     {100, true, {188, 25, 612, 574}, {0, 800, 0}, {0, 600, 0}}},
    {"W fits the width, never enlarging",
     {resize(800, 600), open_sample(), key(Key::letter_w)},
     {66, true, {4, 3, 795, 596}, {0, 800, 0}, {0, 600, 0}}},
    {"W in a low window fits the width, and End reaches the last row",
     {resize(800, 300), open_sample(), key(Key::letter_w), key(Key::end)},
     {66, true, {4, 0, 795, 593}, {0, 800, 0}, {294, 300, 294}}},
    {"a chosen zoom is kept from page to page",
     {resize(800, 600), open_document(), key(Key::digit_1), key(Key::letter_n)},
     {100, false, {125, 88, 674, 512}, {0, 800, 0}, {0, 600, 0}}},
    {"a failed open keeps the page", {resize(800, 600), open_sample(), key(Key::digit_1), {Op::open, 1}}, actual},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case. A
// failing case is then reported by its name instead of a dump of its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ViewControllerCase : public ::testing::TestWithParam<Case> {
protected:
    // As a fixture member this is built before the test body runs and destroyed after the body's
    // own controller, so GDI+ is up for as long as that controller holds an image.
    Vellumcrafting::CGdiPlusInit gdiplus;
};

// Plays one case's steps into a fresh controller, then compares zoom, fit flag, laid-out rectangle
// and both scroll bars. EXPECT is used throughout so that one run shows every value that differs.
TEST_P(ViewControllerCase, EndsInItsView) {
    const Case& c = GetParam();
    ViewController view;
    for (const Step& s : c.steps) {
        // The failing open is done here and not in apply because its status has to be checked. The
        // loop then goes on, and the view compared at the end shows that the failure changed
        // nothing.
        if (s.op == Op::open && s.a == 1) {
            EXPECT_NE(view.open(not_an_image), status_ok);
            continue;
        }
        apply(view, s);
    }
    EXPECT_EQ(view.zoom(), c.want.zoom);
    EXPECT_EQ(view.fitting(), c.want.fitting);
    // device_rect_get fills in the rectangle it is given, and each edge is compared by itself, so
    // a failure names the edge that is off.
    RECT laid_out{};
    view.page().device_rect_get(laid_out);
    EXPECT_EQ(laid_out.left, c.want.laid_out.left);
    EXPECT_EQ(laid_out.top, c.want.laid_out.top);
    EXPECT_EQ(laid_out.right, c.want.laid_out.right);
    EXPECT_EQ(laid_out.bottom, c.want.laid_out.bottom);
    const ScrollBar h = view.scroll_bar(SB_HORZ), v = view.scroll_bar(SB_VERT);
    EXPECT_EQ(h.position, c.want.horizontal.position);
    EXPECT_EQ(h.page, c.want.horizontal.page);
    EXPECT_EQ(h.limit, c.want.horizontal.limit);
    EXPECT_EQ(v.position, c.want.vertical.position);
    EXPECT_EQ(v.page, c.want.vertical.page);
    EXPECT_EQ(v.limit, c.want.vertical.limit);
}

INSTANTIATE_TEST_SUITE_P(Sequences, ViewControllerCase, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameter name, and the names must differ within the suite. "100 %
                             // keeps the centre" becomes "100___keeps_the_centre", so two case
                             // names that differ in punctuation alone would clash.
                             std::string name;
                             // The cast to unsigned char is needed because isalnum is undefined
                             // for negative values, which a plain char can hold.
                             for (const char* p = info.param.name; *p; ++p)
                                 name += (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
                             return name;
                         });

// Each of these tests starts with the sample fitted in 800 x 600, so at 66 % with its corner at
// (4, 3). The device positions used in the tests are worked out from that start.
class ViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(800, 600);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // controller without its page.
        ASSERT_EQ(view.open(sample), status_ok);
    }
    // The point is passed by value and converted in place, so the caller's cursor position stays
    // in device pixels and can be used again after the zoom.
    POINT under(POINT device) const {
        view.page().display_device_to_image(device);
        return device;
    }
    // Declared ahead of view on purpose: members are destroyed in reverse order, so the controller
    // lets go of its page while GDI+ is still running.
    Vellumcrafting::CGdiPlusInit gdiplus;
    ViewController view;
};

// At every zoom step in and out, from a few cursor places, the page pixel under the cursor stays there.
TEST_F(ViewControllerTest, WheelZoomKeepsThePixelUnderTheCursor) {
    // Starting at 100 % makes the page larger than the client area on both axes, so there is room
    // to scroll and the checks below apply from the start.
    view.key(Key::digit_1, {});
    // The cursors are the centre, a place near the lower left and one near the upper right. The
    // view isn't reset between them, so each cursor starts from the zoom and scroll the one before
    // left behind.
    for (POINT cursor : {POINT{400, 300}, POINT{13, 577}, POINT{791, 2}}) {
        // Four steps in, five out and one in again, so that the zoom is also taken to a step below
        // the one it started from.
        for (int notch : {120, 120, 120, 120, -120, -120, -120, -120, -120, 120}) {
            const POINT before = under(cursor);
            view.wheel(cursor, notch, {true, false});
            const POINT after = under(cursor);
            // Where the view had to stop at an end, the page could not follow the cursor.
            const auto free = [&](int which) {
                const ScrollBar b = view.scroll_bar(which);
                // A position of 0 or at the limit may have been clamped, which moves the page
                // under the cursor. Below 100 % a device pixel covers more than one page pixel, so
                // rounding may pick a neighbour; exact equality is asked for from 100 % up.
                return b.position != 0 && b.position != b.limit && view.zoom() >= 100;
            };
            if (free(SB_HORZ)) {
                EXPECT_EQ(after.x, before.x) << "zoom " << view.zoom() << " at " << cursor.x;
            }
            if (free(SB_VERT)) {
                EXPECT_EQ(after.y, before.y) << "zoom " << view.zoom() << " at " << cursor.y;
            }
        }
    }
}

// The controller must go on showing the old page and path while its message explains the failure.
// The message is built from the same name and sentence functions that are called here, so the
// wording can change without touching this test.
TEST_F(ViewControllerTest, FailedOpenKeepsThePageAndSaysWhy) {
    const int status = view.open(not_an_image);  // which failure is the decoder's matter
    EXPECT_NE(status, status_ok);
    EXPECT_EQ(view.path(), sample);
    EXPECT_TRUE(view.has_page());
    EXPECT_NE(view.message().find(vctool::status_name(status)), std::string::npos) << view.message();
    EXPECT_NE(view.message().find(vctool::status_sentence(status)), std::string::npos) << view.message();
    // The GDI+ part is matched by its opening words alone, because which GDI+ status follows isn't
    // fixed here.
    EXPECT_NE(view.message().find("(GDI+ "), std::string::npos) << view.message();
    // The status line still gives the old page's size, so the failure hasn't displaced the facts
    // about the page on screen.
    EXPECT_NE(view.status_line().find("1200 x 900"), std::string::npos) << view.status_line();
    // A successful open clears the message that the failed one left.
    EXPECT_EQ(view.open(sample), status_ok);
    EXPECT_TRUE(view.message().empty());
}

// A page stored turned, as phones store most photos, is shown upright.
TEST_F(ViewControllerTest, APageShowsUpright) {
    ASSERT_EQ(view.open(std::string(VC_TEST_DATA) + "/orientation_6.tif"), status_ok);
    LONG width = 0, height = 0;
    WORD bits = 0;
    // The size is read from the loaded page, so 16 x 24 is what the rest of the viewer works with,
    // not just how the page is painted.
    view.page().image_dimensions_get(width, height, bits);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 24);
}

TEST_F(ViewControllerTest, TemplateDragIsMappedToPagePixels) {
    // At 66 % with the page at (4, 3): device (104, 103) is page (151, 151), device (204, 153) is (303, 227).
    view.press(MouseButton::left, {204, 153});
    view.move({150, 120});
    view.release({104, 103});
    ASSERT_TRUE(view.template_rect().set);
    const RECT r = view.template_rect().rect;
    EXPECT_EQ(r.left, 151);
    EXPECT_EQ(r.top, 151);
    // Right and bottom are one past the last marked pixel: the drag touched column 303 and row
    // 227, giving 304 and 228.
    EXPECT_EQ(r.right, 304);
    EXPECT_EQ(r.bottom, 228);
    EXPECT_EQ(view.shade(), ViewController::template_shade);
    // A turn to the right turns the template with the page; Esc takes it away.
    view.turn_right();
    // Turning the 1200 x 900 page right makes it 900 wide, and the old rows become columns counted
    // from the right edge. The old bottom 228 gives the left edge 672, the old top 151 gives the
    // right edge 749, and the old left and right become top and bottom.
    const RECT t = view.template_rect().rect;
    EXPECT_EQ(t.left, 900 - 228);
    EXPECT_EQ(t.top, 151);
    EXPECT_EQ(t.right, 900 - 151);
    EXPECT_EQ(t.bottom, 304);
    view.turn_left();
    // Turning back must restore the same numbers exactly; a slip of one pixel in either turn would
    // show up here.
    EXPECT_EQ(view.template_rect().rect.left, 151);
    EXPECT_EQ(view.template_rect().rect.bottom, 228);
    // Escape is dealt with inside the controller, so the host gets Command::none. The shade falls
    // back to 0 together with the template.
    EXPECT_EQ(view.key(Key::escape, {}), Command::none);
    EXPECT_FALSE(view.template_rect().set);
    EXPECT_EQ(view.shade(), 0u);
}

TEST_F(ViewControllerTest, TemplateDragIsClippedToThePage) {
    // Both ends lie off the page, which covers (4, 3) to (795, 596), and no move comes between
    // press and release. The release point alone must therefore set the far corner, clipped to the
    // page's full 1200 x 900.
    view.press(MouseButton::left, {-50, -50});
    view.release({2000, 2000});
    const RECT r = view.template_rect().rect;
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 1200);
    EXPECT_EQ(r.bottom, 900);
}

TEST_F(ViewControllerTest, SavesByExtension) {
    // The mixed case in the extension checks that the format is chosen without regard to case.
    const std::string saved = ::testing::TempDir() + "viewer-save.Png";
    EXPECT_EQ(view.save(saved), status_ok);
    // A second controller reads the file back, so the size comes from what was written and not
    // from the page the first one still holds. It is never given a size, which opening a file
    // doesn't need.
    ViewController again;
    EXPECT_EQ(again.open(saved), status_ok);
    LONG w = 0, h = 0;
    WORD bits = 0;
    again.page().image_dimensions_get(w, h, bits);
    EXPECT_EQ(w, 1200);
    EXPECT_EQ(h, 900);
    std::remove(saved.c_str());
    // An extension that can't be written is refused with a status of its own, and the message
    // names that status.
    EXPECT_EQ(view.save(::testing::TempDir() + "viewer-save.gif"), Vellumcrafting::status_unsupported_save_mode);
    EXPECT_NE(view.message().find("status_unsupported_save_mode"), std::string::npos);
}

// Save as PDF writes the open document, every page, the page shown turned as it is; the page stays edited.
TEST_F(ViewControllerTest, SavesTheDocumentAsPdf) {
    ASSERT_EQ(view.open(document), status_ok);
    // Going to the second page and turning it leaves an edited page in the middle of the document,
    // with unedited pages on both sides.
    view.key(Key::letter_n, {});
    view.turn_right();
    const std::string saved = ::testing::TempDir() + "viewer-document.Pdf";
    // A file left over from an earlier run would let the checks below pass without anything being
    // written, so it is removed before the save.
    std::remove(saved.c_str());
    ASSERT_EQ(view.save(saved), status_ok);
    // Writing the PDF doesn't count as saving the edit, so the page keeps its edited mark.
    EXPECT_TRUE(view.page_edited());
    std::FILE* file = std::fopen(saved.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char head[8] = {};
    EXPECT_EQ(std::fread(head, 1, sizeof head, file), sizeof head);
    std::fclose(file);
    // The eight bytes read have no terminating null, so the string is built with an explicit
    // length.
    EXPECT_EQ(std::string(head, 8), "%PDF-1.4");
#ifndef _WIN32
    // Three pages, as pdfinfo reads them.
    const std::string command = "pdfinfo -f 1 -l 3 " + saved + " | grep -c '^Page.*size'";
    // grep prints the number of lines that start with "Page" and contain "size", one for each page
    // that pdfinfo lists. This needs a shell, pdfinfo and grep, and is compiled on systems other
    // than Windows.
    std::FILE* listing = popen(command.c_str(), "r");
    ASSERT_NE(listing, nullptr);
    char count[8] = {};
    EXPECT_NE(std::fgets(count, sizeof count, listing), nullptr);
    pclose(listing);
    // The newline belongs to the expected text, because fgets keeps the line end that grep prints.
    EXPECT_EQ(std::string(count), "3\n");
#endif
    std::remove(saved.c_str());
}

TEST_F(ViewControllerTest, StatusLineFollowsThePageAndTheCursor) {
    // Less the page's corner at (4, 3) the cursor is at (400, 300), and divided by 0.66 that is
    // page pixel (606, 454), rounded down.
    view.move({404, 303});
    const std::string line = view.status_line();
    EXPECT_NE(line.find("sample_page.png"), std::string::npos) << line;
    EXPECT_NE(line.find("1200 x 900"), std::string::npos) << line;
    EXPECT_NE(line.find("24 bpp"), std::string::npos) << line;
    EXPECT_NE(line.find("1 page"), std::string::npos) << line;
    EXPECT_NE(line.find("66%"), std::string::npos) << line;
    EXPECT_NE(line.find("pixel 606, 454"), std::string::npos) << line;
    view.move({1, 1});  // on the background
    // Off the page there is no pixel to name, so the whole pixel part disappears instead of
    // showing the last one.
    EXPECT_EQ(view.status_line().find("pixel"), std::string::npos);
    EXPECT_EQ(view.title(), "sample_page.png - Vellumcraft viewer");
}

TEST_F(ViewControllerTest, StatusLineCountsTheDocumentsPages) {
    ASSERT_EQ(view.open(document), status_ok);
    view.key(Key::letter_n, {});
    // Page numbers are counted from 0 in the interface and from 1 in the status line, so
    // page_number 1 reads "page 2 of 3".
    EXPECT_EQ(view.page_number(), 1u);
    EXPECT_NE(view.status_line().find("550 x 425  |  24 bpp"), std::string::npos) << view.status_line();
    EXPECT_NE(view.status_line().find("page 2 of 3"), std::string::npos) << view.status_line();
    // With three pages the valid numbers are 0 to 2, so 3 is the first one out of range. The
    // request is refused with a status and the page shown stays.
    EXPECT_EQ(view.go_to_page(3), Vellumcrafting::status_no_such_page);
    EXPECT_EQ(view.page_number(), 1u);
    ASSERT_EQ(view.open(sample), status_ok);
    // Opening another file starts again at page 0, whatever page the last document was on. In a
    // one-page file, N then has nowhere to go and still gives Command::none.
    EXPECT_EQ(view.page_number(), 0u);
    EXPECT_EQ(view.key(Key::letter_n, {}), Command::none);
    EXPECT_EQ(view.page_number(), 0u);
}

// Editing a page of a document keeps the document: its page count, paging both ways, and the edited page as
// it was left when the user comes back to it; opening another file says what edits it lets go of.
TEST_F(ViewControllerTest, EditedPagesStayPagesOfTheirDocument) {
    ASSERT_EQ(view.open(document), status_ok);
    view.key(Key::letter_n, {});
    view.key(Key::letter_r, {});  // page 2, 550 x 425, turned to 425 x 550
    // The turned page must not replace the document with a single image: the page count stays 3,
    // and paging goes on from page 2.
    EXPECT_EQ(view.document_pages(), 3u);
    EXPECT_NE(view.status_line().find("425 x 550"), std::string::npos) << view.status_line();
    EXPECT_NE(view.status_line().find("page 2 of 3, edited"), std::string::npos) << view.status_line();
    view.key(Key::letter_n, {});
    EXPECT_EQ(view.page_number(), 2u);
    // page_edited is about the page on screen and not the document, so it is false on the
    // untouched third page and true again after paging back.
    EXPECT_FALSE(view.page_edited());
    view.key(Key::letter_p, {});
    EXPECT_EQ(view.page_number(), 1u);
    EXPECT_TRUE(view.page_edited());
    EXPECT_NE(view.status_line().find("425 x 550"), std::string::npos) << view.status_line();
    // The open succeeds and still leaves a message, so a message by itself is no sign of failure;
    // open_failed answers that question.
    ASSERT_EQ(view.open(sample), status_ok);
    EXPECT_NE(view.message().find("1 page turned or inverted and not saved"), std::string::npos) << view.message();
}

// A missing file and one that is there but can't be decoded get different sentences; a message stays until
// the next input.
TEST_F(ViewControllerTest, MissingAndDamagedFilesAreToldApart) {
    // The file name has spaces in it and doesn't exist. Which status comes back is left open; the
    // sentence is what must tell the two kinds of failure apart.
    EXPECT_NE(view.open(std::string(VC_TEST_DATA) + "/no such file.png"), status_ok);
    EXPECT_NE(view.message().find("there is no such file"), std::string::npos) << view.message();
    EXPECT_TRUE(view.open_failed());
    EXPECT_NE(view.open(not_an_image), status_ok);
    EXPECT_EQ(view.message().find("there is no such file"), std::string::npos) << view.message();
    // Scrolling a fitted page moves nothing, yet it counts as input and so clears the message.
    view.scroll(SB_VERT, SB_LINEDOWN);
    EXPECT_TRUE(view.message().empty()) << view.message();
}

// The viewer fits as `vellumcraft render` does: the largest zoom at which the whole laid-out page lies in the
// client area, one zoom more being too much.
TEST_F(ViewControllerTest, FitsAtTheLargestZoomThatFits) {
    // The areas cover different shapes and the edges: 1200 x 900 holds the page exactly at 100 %,
    // while 1199 x 899 is one pixel short both ways and so must give less.
    for (const POINT area : {POINT{940, 700}, POINT{800, 600}, POINT{301, 1000}, POINT{1200, 900}, POINT{1199, 899}}) {
        view.resize(area.x, area.y);
        view.key(Key::digit_0, {});
        const UINT zoom = view.zoom();
        // The page is compared with fitting_zoom first, and then with the definition itself, so
        // that a mistake shared by the controller and that function would still show.
        EXPECT_EQ(zoom, vcview::fitting_zoom(1200, 900, area.x, area.y, 6400)) << area.x << " x " << area.y;
        RECT laid_out{};
        view.page().device_rect_get(laid_out);
        // Strictly less, because right and bottom name the last pixel, which must lie inside the
        // area.
        EXPECT_LT(laid_out.right, area.x);
        EXPECT_LT(laid_out.bottom, area.y);
        // 1199 and 899 are the last column and row, scaled as the layout scales them. In 800 x 600
        // the zoom is 66, and at 67 % column 1199 lands on 803, past the width; one axis running
        // over is enough.
        EXPECT_TRUE((1199ull * (zoom + 1)) / 100 >= static_cast<unsigned long long>(area.x) ||
                    (899ull * (zoom + 1)) / 100 >= static_cast<unsigned long long>(area.y))
            << "zoom " << zoom + 1 << " would fit " << area.x << " x " << area.y << " too";
    }
}

TEST_F(ViewControllerTest, FrontEndCommandsAreHandedBack) {
    // Ctrl+O asks the front end's asker instead.
    int asked = 0;
    // The asker stands in for the file dialog. An empty optional means the user chose nothing, so
    // the controller opens no file and the key comes back as Command::none.
    view.set_open_asker([&]() -> std::optional<std::string> {
        ++asked;
        return std::nullopt;
    });
    EXPECT_EQ(view.key(Key::letter_o, {true, false}), Command::none);
    EXPECT_EQ(asked, 1);
    // Full screen, saving and quitting belong to the host, so the controller returns a command for
    // it to carry out.
    EXPECT_EQ(view.key(Key::f11, {}), Command::full_screen);
    EXPECT_EQ(view.key(Key::letter_s, {true, false}), Command::save);
    EXPECT_EQ(view.key(Key::letter_s, {true, true}), Command::save_pdf);
    EXPECT_EQ(view.key(Key::letter_q, {true, false}), Command::quit);
    // Without Ctrl the letter O is no command at all.
    EXPECT_EQ(view.key(Key::letter_o, {}), Command::none);
}

// Inputs that would zoom, turn or mark a page must pass harmlessly when none is open. The scroll
// bar still reports the client height of 200 as its page, with position and limit at 0.
TEST(ViewControllerEmpty, WorksWithNoPage) {
    Vellumcrafting::CGdiPlusInit gdiplus;
    ViewController view;
    view.resize(300, 200);
    view.key(Key::plus, {});
    view.wheel({10, 10}, 120, {true, false});
    view.key(Key::letter_r, {});
    view.press(MouseButton::left, {1, 1});
    view.release({50, 50});
    EXPECT_FALSE(view.template_rect().set);
    EXPECT_EQ(view.scroll_bar(SB_VERT), (ScrollBar{0, 200, 0}));
    EXPECT_EQ(view.title(), "Vellumcraft viewer");
    // Page commands with no page do nothing and say nothing: the status line still tells how to open one.
    EXPECT_TRUE(view.message().empty()) << view.message();
    EXPECT_EQ(view.status_line(), "Open a file with Ctrl+O, or drop one here");
    view.set_empty_hint("Drop a file on the window to open it");
    // The host can replace the hint, for example where it has no Ctrl+O to offer, and the new text
    // shows at once.
    EXPECT_EQ(view.status_line(), "Drop a file on the window to open it");
}

// The loader thread: requests come back through the wake-up, the last request wins, the page after the one
// shown is loaded ahead, and a failed load keeps the page.
class LoaderThread : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(800, 600);
        // The callback counts wake-ups, and the counter is atomic because the loader's thread may
        // raise it while the test's thread reads it.
        view.load_on_thread([this] { ++wakes; });
    }
    // The loader is stopped while the fixture is still whole, because its callback holds a pointer
    // to this fixture and writes to wakes.
    void TearDown() override { view.stop_loader(); }
    // Puts path, page number counted from 0, and size into one string, so that a single comparison
    // shows which page is really in place, as in "... 1: 550x425".
    std::string page_line() const {
        LONG w = 0, h = 0;
        WORD bits = 0;
        view.page().image_dimensions_get(w, h, bits);
        return view.path() + " " + std::to_string(view.page_number()) + ": " + std::to_string(w) + "x" +
               std::to_string(h);
    }
    Vellumcrafting::CGdiPlusInit gdiplus;
    std::atomic<int> wakes{0};
    ViewController view;
};

TEST_F(LoaderThread, AnOpenComesBackThroughTheWakeUp) {
    // Holding the loader makes the waiting state certain; without it the load could finish before
    // the checks that follow.
    view.hold_loads(true);
    // With the loader running, status_ok means that the request was accepted. The page itself
    // arrives later, and until then has_page is false.
    EXPECT_EQ(view.open(sample), status_ok);
    EXPECT_TRUE(view.loading());
    EXPECT_FALSE(view.has_page());
    EXPECT_EQ(view.status_line(), "Loading sample_page.png...");
    // Collecting while nothing has finished must leave the request pending.
    view.collect_loads();
    EXPECT_TRUE(view.loading());
    view.hold_loads(false);
    // After settle the finished loads have been taken in, so the page, its zoom and the loading
    // flag can be checked without a race.
    view.settle();
    // At least one wake-up is asked for, not an exact count, since how many come isn't part of
    // what is promised.
    EXPECT_GE(wakes.load(), 1);
    EXPECT_FALSE(view.loading());
    EXPECT_EQ(page_line(), sample + " 0: 1200x900");
    EXPECT_EQ(view.zoom(), 66u);
}

TEST_F(LoaderThread, TheLastRequestWins) {
    // All three requests must be made before the loader takes up any, or the first could finish
    // and leave its error. The empty message at the end shows that the failure of the dropped
    // request isn't reported.
    view.hold_loads(true);
    view.open(not_an_image);
    view.open(document);
    view.open(sample);
    view.hold_loads(false);
    view.settle();
    EXPECT_EQ(page_line(), sample + " 0: 1200x900");
    EXPECT_TRUE(view.message().empty()) << view.message();
}

TEST_F(LoaderThread, PagingForwardShowsThePageLoadedAhead) {
    view.open(document);
    view.settle();
    // settle has let the page ahead arrive, so with the loader held, N can succeed only from what
    // is already in memory; loading stays false.
    view.hold_loads(true);
    view.key(Key::letter_n, {});
    EXPECT_FALSE(view.loading());
    EXPECT_EQ(page_line(), document + " 1: 550x425");
    // The page after that was asked for ahead too, and waits behind the held loader: paging on loads it.
    view.key(Key::letter_n, {});
    EXPECT_TRUE(view.loading());
    // rfind with position 0 tests for a prefix. The loading text comes first, followed by the
    // facts about the page still on screen.
    EXPECT_EQ(view.status_line().rfind("Loading page 3 of sample_pages.tif...  |  ", 0), 0u) << view.status_line();
    view.hold_loads(false);
    view.settle();
    EXPECT_EQ(page_line(), document + " 2: 300x400");
    // Paging back loads the page, and going back to the page shown gives up that load.
    view.hold_loads(true);
    view.key(Key::letter_p, {});
    EXPECT_TRUE(view.loading());
    // The third page never left the screen, so going back to it needs no load; the pending one is
    // dropped and can't replace it when the loader goes on.
    view.key(Key::letter_n, {});
    EXPECT_FALSE(view.loading());
    view.hold_loads(false);
    view.settle();
    EXPECT_EQ(page_line(), document + " 2: 300x400");
}

TEST_F(LoaderThread, AFailedLoadKeepsThePageShown) {
    view.open(sample);
    view.settle();
    // 100 % differs from the 66 % that a fresh fit would give, so the zoom check below can tell a
    // kept view from one that was laid out again.
    view.key(Key::digit_1, {});
    view.open(not_an_image);
    // On the loader's thread a bad file shows its failure only once the result is collected, so
    // the message is checked after settle and not from the return value of open.
    view.settle();
    EXPECT_EQ(page_line(), sample + " 0: 1200x900");
    EXPECT_EQ(view.zoom(), 100u);
    EXPECT_EQ(view.message().rfind("Could not open not_an_image.txt: ", 0), 0u) << view.message();
    // The loader's thread took what GDI+ said, and the window's thread tells it.
    EXPECT_NE(view.message().find(" (GDI+ "), std::string::npos) << view.message();
}

}  // namespace
