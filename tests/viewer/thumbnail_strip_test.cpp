// The thumbnail strip: its layout and hit-testing, the order thumbnails are made in, what it holds of a long
// document, the thumbnail thread's cancellation, and the strip in the controller.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "strip_painter.h"
#include "thumbnail_maker.h"
#include "view_controller.h"

namespace {

using vcview::MadeThumbnail;
using vcview::StripColours;
using vcview::ThumbnailMaker;
using vcview::ThumbnailStrip;
using Vellumcrafting::status_ok;

const std::string document = VC_SAMPLE_PAGES;  // three pages: 425 x 550, 550 x 425, 300 x 400
constexpr int pitch = ThumbnailStrip::pitch, gap = ThumbnailStrip::spacing, size = ThumbnailStrip::thumbnail_size;

ThumbnailStrip strip_of(UINT pages, int height) {
    ThumbnailStrip strip;
    strip.open(pages);
    strip.set_height(height);
    return strip;
}

// A page of the given size, as a made thumbnail is.
std::unique_ptr<Vellumcrafting::CVellumcraft> page_of(LONG width, LONG height) {
    Vellumcrafting::CGdiPlusInit gdiplus;  // the copying import decodes the DIB
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t(3);
    HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + stride * height);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
    header->biSize = sizeof *header;
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = 24;
    BYTE* pixels = reinterpret_cast<BYTE*>(header + 1);
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            BYTE* p = pixels + stride * y + 3 * x;
            p[0] = 0x30, p[1] = 0x60, p[2] = 0x90;  // blue, green, red
        }
    GlobalUnlock(dib);
    auto page = std::make_unique<Vellumcrafting::CVellumcraft>();
    EXPECT_EQ(page->image_import_DIB(dib), status_ok);
    GlobalFree(dib);
    return page;
}

TEST(ThumbnailStrip, SquaresHitsAndTheVisiblePages) {
    ThumbnailStrip strip = strip_of(10, 250);
    EXPECT_TRUE(strip.shown());
    const RECT second = strip.square(1);
    EXPECT_EQ(second.left, gap);
    EXPECT_EQ(second.top, gap + pitch);
    EXPECT_EQ(second.right - second.left, size);
    EXPECT_EQ(second.bottom - second.top, size);
    // A point in a square, or in half the spacing around it, is its page; outside the strip none.
    const struct {
        POINT at;
        std::optional<UINT> page;
    } hits[] = {
        {{50, 0}, std::nullopt},
        {{50, gap / 2}, 0u},
        {{50, gap / 2 + pitch - 1}, 0u},
        {{50, gap / 2 + pitch}, 1u},
        {{0, 150}, 1u},
        {{ThumbnailStrip::width, 150}, std::nullopt},
        {{-1, 150}, std::nullopt},
        {{50, 250}, std::nullopt},
    };
    for (const auto& hit : hits) EXPECT_EQ(strip.page_at(hit.at), hit.page) << hit.at.x << ", " << hit.at.y;
    EXPECT_EQ(strip.first_visible(), 0u);
    EXPECT_EQ(strip.last_visible(), 3u);  // the third square starts at 216, above the bottom at 250

    strip.scroll_by(2 * pitch);
    EXPECT_EQ(strip.page_at({50, gap}), 2u);
    EXPECT_EQ(strip.first_visible(), 2u);
    strip.scroll_by(100000);  // no further than the last square and its spacing
    EXPECT_EQ(strip.offset(), 10 * pitch + gap - 250);
    EXPECT_EQ(strip.last_visible(), 10u);
    strip.scroll_by(-100000);
    EXPECT_EQ(strip.offset(), 0);

    EXPECT_FALSE(strip_of(1, 250).shown()) << "a single page has no strip";
    strip.toggle();
    EXPECT_FALSE(strip.shown());
}

// The current page's square is scrolled into view, as little as it takes, spacing included.
TEST(ThumbnailStrip, TheCurrentPageStaysInView) {
    ThumbnailStrip strip = strip_of(50, 300);
    for (const UINT page : {10u, 49u, 47u, 0u, 20u}) {
        const int before = strip.offset();
        strip.set_current(page);
        const RECT box = strip.square(page);
        EXPECT_GE(box.top, gap) << page;
        EXPECT_LE(box.bottom, 300 - gap) << page;
        // Moved only if the square was not in view already.
        const int was_top = box.top + strip.offset() - before;
        if (was_top >= gap && was_top + size <= 300 - gap) {
            EXPECT_EQ(strip.offset(), before) << page;
        }
    }
    strip.set_height(50);  // shorter than a square: its top shows
    strip.set_current(30);
    EXPECT_EQ(strip.square(30).top, gap);
}

// The visible squares first, from the current page outward, then those just beyond the view, nearest first;
// made and failed pages are not asked for again.
TEST(ThumbnailStrip, ThumbnailsAreWantedFromTheVisibleOnesOutward) {
    ThumbnailStrip strip = strip_of(40, 4 * pitch + gap);  // four squares in view
    strip.scroll_by(10 * pitch);                           // pages 10 to 13
    strip.set_current(12);
    ASSERT_EQ(strip.first_visible(), 10u);
    ASSERT_EQ(strip.last_visible(), 14u);
    strip.deliver(11, status_ok, page_of(8, 8));
    strip.deliver(14, Vellumcrafting::status_unsupported_format, nullptr);
    const std::vector<UINT> wanted = strip.wanted();
    const std::vector<UINT> visible_first = {12, 13, 10, 9, 15, 8, 16, 7, 17, 6, 18, 5, 19, 4, 20, 3, 21, 2};
    EXPECT_EQ(wanted, visible_first);
    EXPECT_EQ(strip.state(11), ThumbnailStrip::State::made);
    EXPECT_EQ(strip.state(14), ThumbnailStrip::State::failed);
}

// Scrolling through a long document keeps only the thumbnails near the view, whatever its length.
TEST(ThumbnailStrip, ALongDocumentHoldsOnlyTheThumbnailsNearTheView) {
    ThumbnailStrip strip = strip_of(1000, 600);
    for (UINT page = 0; page < 1000; page += 7) {
        strip.set_current(page);
        for (const UINT wanted : strip.wanted()) strip.deliver(wanted, status_ok, page_of(4, 4));
        EXPECT_LE(strip.held(), strip.last_visible() - strip.first_visible() + 2 * ThumbnailStrip::kept_beyond_view);
    }
    EXPECT_EQ(strip.state(0), ThumbnailStrip::State::waiting) << "let go of, far behind the view";
    EXPECT_EQ(strip.state(999), ThumbnailStrip::State::made);
    strip.deliver(10, status_ok, page_of(4, 4));
    EXPECT_EQ(strip.state(10), ThumbnailStrip::State::waiting) << "a late one far from the view is not kept";
}

// The current page framed, a made thumbnail centred in its square, the waiting and failed squares told apart.
TEST(ThumbnailStrip, ThePainterShowsEachSquaresState) {
    ThumbnailStrip strip = strip_of(3, 3 * pitch + gap);
    strip.deliver(0, status_ok, page_of(40, 20));
    strip.deliver(2, Vellumcrafting::status_imaging_failed, nullptr);
    strip.set_current(1);
    const int height = strip.height();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(ThumbnailStrip::width) * height, 0xff00ff);
    vcview::paint_strip(strip, reinterpret_cast<BYTE*>(pixels.data()), ThumbnailStrip::width * 4, height);
    const auto at = [&](LONG x, LONG y) { return pixels[static_cast<std::size_t>(y) * ThumbnailStrip::width + x]; };
    const RECT first = strip.picture(0, 40, 20);
    EXPECT_EQ(first.right - first.left, 40);
    EXPECT_EQ(at(first.left, first.top), 0x906030u);
    EXPECT_EQ(at(first.right - 1, first.bottom - 1), 0x906030u);
    EXPECT_EQ(at(first.left - 1, first.top), StripColours::background);
    const RECT second = strip.square(1);
    EXPECT_EQ(at(second.left + 10, second.top + 40), StripColours::waiting);
    EXPECT_EQ(at(second.left - 1, second.top + 40), StripColours::current);
    const RECT third = strip.square(2);
    EXPECT_EQ(at(third.left + 1, third.top + 30), StripColours::failed);
    EXPECT_EQ(at(third.left + 30, third.top + 30), StripColours::cross);
    EXPECT_EQ(at(third.left - 1, third.top + 30), StripColours::background);
    for (const std::uint32_t pixel : pixels) ASSERT_NE(pixel, 0xff00ffu) << "every pixel painted";
}

// A load the test holds at its start until let go, recording the pages asked for.
struct HeldLoad {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<std::string, UINT>> asked;
    bool held = false;

    int operator()(Vellumcrafting::CVellumcraft& into, const std::string& path, UINT number) {
        std::unique_lock<std::mutex> lock(mutex);
        asked.emplace_back(path, number);
        changed.notify_all();
        changed.wait(lock, [&] { return !held; });
        if (path == "broken") return Vellumcrafting::status_unsupported_format;
        into = *page_of(4, 4);
        return status_ok;
    }
    void let_go() {
        std::lock_guard<std::mutex> guard(mutex);
        held = false;
        changed.notify_all();
    }
    void wait_for(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return asked.size() >= count; });
    }
};

std::vector<UINT> pages_of(const std::vector<MadeThumbnail>& made) {
    std::vector<UINT> pages;
    for (const MadeThumbnail& m : made) pages.push_back(m.page);
    return pages;
}

TEST(ThumbnailMaker, MakesThePagesInTheOrderAskedAndTellsFailures) {
    Vellumcrafting::CGdiPlusInit gdiplus;
    HeldLoad load;
    ThumbnailMaker maker([] {}, [&](auto& into, const std::string& path, UINT n) { return load(into, path, n); });
    maker.hold(true);
    maker.open("pages");
    maker.make({4, 1, 2});
    maker.make({2, 0, 1});  // in place of the order before
    maker.hold(false);
    maker.wait_until_idle();
    std::vector<MadeThumbnail> made = maker.take_finished();
    EXPECT_EQ(pages_of(made), (std::vector<UINT>{2, 0, 1}));
    for (const MadeThumbnail& m : made) EXPECT_TRUE(m.thumbnail && m.thumbnail->image_is_valid());
    EXPECT_FALSE(maker.busy());

    maker.open("broken");
    maker.make({3});
    maker.wait_until_idle();
    made = maker.take_finished();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].status, Vellumcrafting::status_unsupported_format);
    EXPECT_EQ(made[0].thumbnail, nullptr);
}

// Another document drops the work waiting and the thumbnail being made: none of the document before is
// delivered, however late it finishes.
TEST(ThumbnailMaker, AnotherDocumentCancelsTheOneBefore) {
    Vellumcrafting::CGdiPlusInit gdiplus;
    HeldLoad load;
    load.held = true;
    int wakes = 0;
    ThumbnailMaker maker([&] { ++wakes; },
                         [&](auto& into, const std::string& path, UINT n) { return load(into, path, n); });
    maker.open("first");
    maker.make({0, 1, 2});
    load.wait_for(1);  // page 0 of the first is being made
    maker.open("second");
    maker.make({0, 5});  // page 0 again: of the second document, so made again
    load.let_go();
    maker.wait_until_idle();
    const std::vector<MadeThumbnail> made = maker.take_finished();
    EXPECT_EQ(pages_of(made), (std::vector<UINT>{0, 5}));
    const std::vector<std::pair<std::string, UINT>> asked = {{"first", 0}, {"second", 0}, {"second", 5}};
    EXPECT_EQ(load.asked, asked);
    EXPECT_EQ(wakes, 2) << "woken for the second document's thumbnails only";
}

// In the controller: a document's strip fills from its own thread, a click shows the page, T hides it, and a
// single page has none. The window's thread never waits for a thumbnail: settle() is the tests' wait.
TEST(ThumbnailStrip, TheControllersStripFollowsTheDocument) {
    Vellumcrafting::CGdiPlusInit gdiplus;
    vcview::ViewController view;
    view.load_on_thread([] {});
    view.resize(600, 400);
    view.strip_resize(400);
    view.open(document);
    view.settle();
    const ThumbnailStrip& strip = view.strip();
    ASSERT_TRUE(strip.shown());
    for (UINT page = 0; page < 3; ++page) {
        ASSERT_EQ(strip.state(page), ThumbnailStrip::State::made) << page;
        LONG width = 0, height = 0;
        WORD bits = 0;
        strip.thumbnail(page)->image_dimensions_get(width, height, bits);
        EXPECT_EQ(std::max(width, height), size) << page;  // fitted into the square
    }
    const RECT third = strip.square(2);
    view.strip_press({third.left + 5, third.top + 5});
    view.settle();
    EXPECT_EQ(view.page_number(), 2u);
    EXPECT_EQ(strip.current(), 2u);

    view.key(vcview::Key::letter_t, {});
    EXPECT_FALSE(strip.shown());
    view.strip_press({third.left + 5, strip.square(0).top + 5});
    view.settle();
    EXPECT_EQ(view.page_number(), 2u) << "a hidden strip takes no clicks";
    view.key(vcview::Key::letter_t, {});
    EXPECT_TRUE(strip.shown());

    view.open(VC_SAMPLE_PAGE);
    view.settle();
    EXPECT_FALSE(strip.shown());
    EXPECT_EQ(strip.held(), 0u);
}

}  // namespace
