// The thumbnail strip: its layout and hit-testing, the order thumbnails are made in, what it holds of a long
// document, the thumbnail thread's cancellation, and the strip in the controller.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "strip_painter.h"
#include "thumbnail_maker.h"
#include "upright_load.h"
#include "view_controller.h"

namespace {

using vcview::Key;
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

// Requests for the file's pages, in this order.
std::vector<vcview::ThumbnailRequest> files_pages(std::initializer_list<UINT> pages) {
    std::vector<vcview::ThumbnailRequest> requests;
    for (const UINT page : pages) requests.push_back({page, 0, nullptr});
    return requests;
}

std::vector<UINT> pages_of(const std::vector<MadeThumbnail>& made) {
    std::vector<UINT> pages;
    for (const MadeThumbnail& m : made) pages.push_back(m.page);
    return pages;
}

TEST(ThumbnailMaker, MakesThePagesInTheOrderAskedAndTellsFailures) {
    Vellumcrafting::CGdiPlusInit gdiplus;
    HeldLoad load;
    ThumbnailMaker maker([] {}, size, [&](auto& into, const std::string& path, UINT n) { return load(into, path, n); });
    maker.hold(true);
    maker.open("pages");
    maker.make(files_pages({4, 1, 2}));
    maker.make(files_pages({2, 0, 1}));  // in place of the order before
    maker.hold(false);
    maker.wait_until_idle();
    std::vector<MadeThumbnail> made = maker.take_finished();
    EXPECT_EQ(pages_of(made), (std::vector<UINT>{2, 0, 1}));
    for (const MadeThumbnail& m : made) EXPECT_TRUE(m.thumbnail && m.thumbnail->image_is_valid());
    EXPECT_FALSE(maker.busy());

    maker.open("broken");
    maker.make(files_pages({3}));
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
    ThumbnailMaker maker([&] { ++wakes; }, size,
                         [&](auto& into, const std::string& path, UINT n) { return load(into, path, n); });
    maker.open("first");
    maker.make(files_pages({0, 1, 2}));
    load.wait_for(1);  // page 0 of the first is being made
    maker.open("second");
    maker.make(files_pages({0, 5}));  // page 0 again: of the second document, so made again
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

// A page changed in the viewer is wanted again; until its new thumbnail is made its square shows the one before,
// a thumbnail of the form before is refused, and a failure leaves no picture of an earlier form.
TEST(ThumbnailStrip, AChangedPageRefusesThumbnailsOfItsFormBefore) {
    ThumbnailStrip strip = strip_of(3, 3 * pitch + gap);
    strip.deliver(1, status_ok, page_of(8, 8));
    strip.page_changed(1);
    EXPECT_EQ(strip.version(1), 1u);
    EXPECT_EQ(strip.state(1), ThumbnailStrip::State::waiting);
    EXPECT_EQ(strip.thumbnail(1), nullptr);
    ASSERT_NE(strip.shown_thumbnail(1), nullptr);
    EXPECT_EQ(strip.wanted(), (std::vector<UINT>{0, 1, 2}));
    const auto width_shown = [&] {
        LONG width = 0, height = 0;
        WORD bits = 0;
        strip.shown_thumbnail(1)->image_dimensions_get(width, height, bits);
        return width;
    };

    strip.deliver(1, status_ok, page_of(4, 4), 0);  // made of the page as it was
    EXPECT_EQ(strip.state(1), ThumbnailStrip::State::waiting);
    EXPECT_EQ(width_shown(), 8);
    strip.deliver(1, status_ok, page_of(4, 4), strip.version(1));
    EXPECT_EQ(strip.state(1), ThumbnailStrip::State::made);
    EXPECT_EQ(width_shown(), 4);

    strip.page_changed(1);
    strip.deliver(1, Vellumcrafting::status_imaging_failed, nullptr, strip.version(1));
    EXPECT_EQ(strip.state(1), ThumbnailStrip::State::failed);
    EXPECT_EQ(strip.shown_thumbnail(1), nullptr);
    strip.open(3);
    EXPECT_EQ(strip.version(1), 0u) << "another document starts with the file's forms";
}

// A page's header and rows, to compare two pages byte for byte.
std::string bytes_of(const Vellumcrafting::CVellumcraft& page) {
    DWORD size = 0;
    page.DIB_area_size_get(size);
    std::string bytes(size, '\0');
    EXPECT_EQ(page.DIB_area_get(&bytes[0]), status_ok);
    return bytes;
}

// The thumbnail of page `number` of a file as the viewer holds it after `edits`: taken in upright at full size,
// edited, then fitted into the strip's square.
std::string edited_thumbnail(const std::string& path, UINT number, const std::vector<Key>& edits) {
    Vellumcrafting::CVellumcraft page;
    EXPECT_EQ(vcview::load_upright(page, path, number), status_ok);
    for (const Key edit : edits)
        EXPECT_EQ(
            edit == Key::letter_i ? page.IP_contrast_invert() : page.rotate_multiple_90(edit == Key::letter_r ? 1 : 3),
            status_ok);
    EXPECT_EQ(page.fit_within(size, size), status_ok);
    return bytes_of(page);
}

// A controller with its threads and its strip, the document open and its thumbnails made.
struct StripView {
    vcview::ViewController view;
    explicit StripView(const std::string& path) {
        view.load_on_thread([] {});
        view.resize(600, 400);
        view.strip_resize(400);
        view.open(path);
        view.settle();
    }
    void keys(const std::vector<Key>& keys) {
        for (const Key key : keys) view.key(key, {});
        view.settle();
    }
    std::string thumbnail(UINT page) const {
        const Vellumcrafting::CVellumcraft* made = view.strip().thumbnail(page);
        return made ? bytes_of(*made) : std::string("no thumbnail");
    }
};

// An edit of the page shown remakes its thumbnail from the page as the viewer holds it; until then the square
// keeps the thumbnail before. Two edits in a row: the second may come while the first one's is being made.
TEST(ThumbnailStrip, AnEditedPagesThumbnailIsMadeFromTheEditedPage) {
    Vellumcrafting::CGdiPlusInit gdiplus;
    const std::vector<Key> cases[] = {
        {Key::letter_r}, {Key::letter_l}, {Key::letter_i}, {Key::letter_r, Key::letter_i}};
    for (const std::vector<Key>& edits : cases) {
        StripView shown(document);
        shown.keys({Key::letter_n});  // the second page, 550 x 425
        const std::string before = shown.thumbnail(1);
        for (const Key edit : edits) shown.view.key(edit, {});
        EXPECT_EQ(shown.view.strip().state(1), ThumbnailStrip::State::waiting);
        ASSERT_NE(shown.view.strip().shown_thumbnail(1), nullptr);
        EXPECT_EQ(bytes_of(*shown.view.strip().shown_thumbnail(1)), before);
        shown.view.settle();
        EXPECT_EQ(shown.thumbnail(1), edited_thumbnail(document, 1, edits)) << edits.size() << " edits";
        EXPECT_EQ(shown.thumbnail(0), edited_thumbnail(document, 0, {})) << "the others as their file holds them";
    }
}

// An edited page scrolled out of what the strip keeps and back shows its edit again, both the page shown and a
// page edited and left for another.
TEST(ThumbnailStrip, AnEditedPageScrolledAwayAndBackShowsItsEdit) {
    Vellumcrafting::CGdiPlusInit gdiplus;
    const std::string long_document = ::testing::TempDir() + "viewer-strip-long.tif";
    {
        Vellumcrafting::CDocumentWriter writer;
        ASSERT_EQ(writer.document_begin(long_document.c_str(), static_cast<UINT>(long_document.size())), status_ok);
        const std::unique_ptr<Vellumcrafting::CVellumcraft> page = page_of(120, 60);
        for (UINT n = 0; n < ThumbnailStrip::kept_beyond_view + 12; ++n) ASSERT_EQ(writer.page_add(*page), status_ok);
        ASSERT_EQ(writer.document_end(), status_ok);
    }
    StripView shown(long_document);
    shown.keys({Key::letter_r, Key::letter_n, Key::letter_i});  // the first page turned, the second inverted
    const vcview::ThumbnailStrip& strip = shown.view.strip();
    shown.view.strip_wheel(-1000 * vcview::ViewController::wheel_notch);  // down to the document's end
    shown.view.settle();
    ASSERT_EQ(strip.state(0), ThumbnailStrip::State::waiting) << "let go of";
    ASSERT_EQ(strip.state(1), ThumbnailStrip::State::waiting) << "let go of";
    shown.view.strip_wheel(1000 * vcview::ViewController::wheel_notch);
    shown.view.settle();
    EXPECT_EQ(shown.thumbnail(0), edited_thumbnail(long_document, 0, {Key::letter_r}));
    EXPECT_EQ(shown.thumbnail(1), edited_thumbnail(long_document, 1, {Key::letter_i}));
    EXPECT_EQ(shown.thumbnail(2), edited_thumbnail(long_document, 2, {}));
    std::remove(long_document.c_str());
}

// A document saved whole goes on as the file written: the edited page's thumbnail, the page itself when the user
// comes back to it, and the file agree.
TEST(ThumbnailStrip, AfterASaveTheStripShowsWhatWasWritten) {
    Vellumcrafting::CGdiPlusInit gdiplus;
    StripView shown(document);
    shown.keys({Key::letter_n, Key::letter_r});
    const std::string saved = ::testing::TempDir() + "viewer-strip-saved.tif";
    ASSERT_EQ(shown.view.save(saved), status_ok) << shown.view.message();
    shown.view.settle();
    EXPECT_EQ(shown.view.path(), saved);
    EXPECT_FALSE(shown.view.unsaved_changes());
    shown.keys({Key::letter_n, Key::letter_p});
    LONG width = 0, height = 0;
    WORD bits = 0;
    shown.view.page().image_dimensions_get(width, height, bits);
    EXPECT_EQ(width, 425) << "the page as written, turned";
    EXPECT_EQ(shown.thumbnail(1), edited_thumbnail(saved, 1, {}));
    EXPECT_EQ(shown.thumbnail(1), edited_thumbnail(document, 1, {Key::letter_r}));
    std::remove(saved.c_str());

    // The page shown saved alone into a file of its own: once left it is the document's page again, and so is
    // its thumbnail.
    StripView alone(document);
    alone.keys({Key::letter_n, Key::letter_r});
    const std::string page_saved = ::testing::TempDir() + "viewer-strip-page.png";
    ASSERT_EQ(alone.view.save(page_saved), status_ok);
    alone.view.settle();
    EXPECT_EQ(alone.view.path(), document);
    EXPECT_EQ(alone.thumbnail(1), edited_thumbnail(document, 1, {Key::letter_r})) << "while it is shown";
    alone.keys({Key::letter_n});
    EXPECT_EQ(alone.thumbnail(1), edited_thumbnail(document, 1, {}));
    std::remove(page_saved.c_str());
}

}  // namespace
