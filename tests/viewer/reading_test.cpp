// The viewer for reading, with no window: the scroll range at every zoom, failures of pages loaded ahead,
// saving off the window's thread, and the keys of a reader.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "text_fit.h"
#include "view_controller.h"

namespace {

using vcview::Command;
using vcview::Key;
using vcview::Modifiers;
using vcview::ViewController;
using Vellumcrafting::status_ok;
namespace fs = std::filesystem;

const std::string sample = VC_SAMPLE_PAGE;     // 1200 x 900
const std::string document = VC_SAMPLE_PAGES;  // three pages: 425 x 550, 550 x 425, 300 x 400
const Modifiers none{}, control{true, false}, shift{false, true};

// A folder of its own for the files a test writes, removed afterwards.
class Folder {
public:
    Folder()
        : root_(fs::temp_directory_path() /
                ("vellumcraft-reading-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    std::string path(const std::string& name) const { return (root_ / name).u8string(); }
    std::string copy(const std::string& from, const std::string& name) const {
        fs::copy_file(fs::u8path(from), root_ / name, fs::copy_options::overwrite_existing);
        return path(name);
    }

private:
    fs::path root_;
};

class Reading : public ::testing::Test {
protected:
    Vellumcrafting::CGdiPlusInit gdiplus;
    ViewController view;
    std::string page_of(const ViewController& v) const {
        LONG width = 0, height = 0;
        WORD bits = 0;
        v.page().image_dimensions_get(width, height, bits);
        return std::to_string(v.page_number()) + ": " + std::to_string(width) + "x" + std::to_string(height);
    }
};

// The page is drawn inclusive of its laid-out right and bottom: at the largest scroll position the window's last
// column and row show the laid-out page's last ones, at every zoom that needs scrolling; at 100 % and 200 % the
// library maps them back to the page's last pixel column and row.
TEST_F(Reading, ScrollingReachesTheLastColumnAndRowAtEveryZoom) {
    view.resize(800, 600);
    view.open(sample);
    for (const UINT zoom : {67u, 75u, 100u, 125u, 150u, 200u, 300u, 1600u}) {
        view.zoom_around(zoom, {400, 300});
        view.scroll(SB_HORZ, SB_RIGHT);
        view.scroll(SB_VERT, SB_BOTTOM);
        view.scroll(SB_VERT, SB_LINEDOWN);  // a line further stops there too
        RECT laid_out{};
        view.page().device_rect_get(laid_out);
        EXPECT_EQ(laid_out.right - static_cast<LONG>(view.scroll_bar(SB_HORZ).position), 799) << zoom << " %";
        EXPECT_EQ(laid_out.bottom - static_cast<LONG>(view.scroll_bar(SB_VERT).position), 599) << zoom << " %";
        if (zoom == 100 || zoom == 200) {
            POINT corner{799, 599};
            view.page().display_device_to_image(corner);
            EXPECT_EQ(corner.x, 1199) << zoom << " %";
            EXPECT_EQ(corner.y, 899) << zoom << " %";
        }
    }
}

TEST(TextFit, ALineTooLongIsCutWithAnEllipsis) {
    const auto characters = [](const std::string& text) {
        int count = 0;
        for (const char c : text) count += (static_cast<unsigned char>(c) & 0xc0u) != 0x80u;
        return count;
    };
    const std::string ellipsis = "\xe2\x80\xa6";
    EXPECT_EQ(vcview::fit_to_width("short", 10, characters, ellipsis), "short");
    EXPECT_EQ(vcview::fit_to_width("a status line", 6, characters, ellipsis), "a sta" + ellipsis);
    // Never between the bytes of one character.
    EXPECT_EQ(vcview::fit_to_width("caf\xc3\xa9s and more", 5, characters, ellipsis), "caf\xc3\xa9" + ellipsis);
    EXPECT_EQ(vcview::fit_to_width("anything", 0, characters, ellipsis), "");
}

class ReadingOnThreads : public Reading {
protected:
    void SetUp() override {
        view.load_on_thread([this] { ++woken; });
        view.resize(800, 600);
    }
    // Waits until the loader has finished `count` loads since the start, without taking them.
    void wait_for_loads(int count) {
        while (woken.load() < count) std::this_thread::yield();
    }
    std::atomic<int> woken{0};
};

// A page that fails while it is loaded ahead is reported as soon as it is asked for, with its status's words.
TEST_F(ReadingOnThreads, APageThatFailedAheadShowsItsFailure) {
    Folder folder;
    const std::string copy = folder.copy(document, "pages.tif");
    // The first page loads; the page ahead, asked for once the first is shown, waits while the file is damaged.
    view.hold_loads(true);
    view.open(copy);
    view.hold_loads(false);
    wait_for_loads(1);
    view.hold_loads(true);
    view.settle();
    ASSERT_EQ(page_of(view), "0: 425x550");
    {
        std::ofstream damage(fs::u8path(copy), std::ios::binary | std::ios::trunc);
        damage << "not a TIFF any more";
    }
    view.hold_loads(false);
    view.settle();
    view.key(Key::letter_n, none);
    EXPECT_FALSE(view.loading());
    EXPECT_EQ(view.message().rfind("Could not show page 2: status_", 0), 0u) << view.message();
    // The status's sentence (which status is the decoder's matter: Wine's GDI+ says less than the stand-in).
    const std::string& told = view.message();
    EXPECT_TRUE(told.find(Vellumcrafting::status_text(Vellumcrafting::status_unsupported_format)) !=
                    std::string::npos ||
                told.find(Vellumcrafting::status_text(Vellumcrafting::status_imaging_failed)) != std::string::npos)
        << told;
    EXPECT_EQ(page_of(view), "0: 425x550");
}

// A save runs on a thread of its own over a copy of the page; a turn asked for meanwhile waits for it.
TEST_F(ReadingOnThreads, SavingHoldsEditsUntilTheSaveEnds) {
    Folder folder;
    view.open(sample);
    view.settle();
    const std::string target = folder.path("saved.png");
    EXPECT_EQ(view.save(target), status_ok);
    EXPECT_TRUE(view.saving());
    view.key(Key::letter_r, none);
    view.settle();
    EXPECT_FALSE(view.saving());
    EXPECT_EQ(page_of(view), "0: 900x1200");  // the held turn, after the save
    EXPECT_TRUE(view.page_edited());
    Vellumcrafting::CVellumcraft saved;
    ASSERT_EQ(saved.load_file(target.c_str(), static_cast<UINT>(target.size())), status_ok);
    LONG width = 0, height = 0;
    WORD bits = 0;
    saved.image_dimensions_get(width, height, bits);
    EXPECT_EQ(width, 1200);  // saved before the turn
    EXPECT_NE(view.message().find("Saved saved.png"), std::string::npos) << view.message();
}

TEST_F(Reading, GThenANumberGoesToThatPage) {
    view.resize(800, 600);
    view.open(document);
    view.key(Key::letter_g, none);
    EXPECT_TRUE(view.typing());
    view.type_text("g3");  // the G itself arrives as text too, and is no digit
    EXPECT_EQ(view.overlay(), std::vector<std::string>{"Go to page (1 to 3), then Enter: 3_"});
    view.key(Key::digit_1, none);  // a digit key while typing zooms nothing
    view.key(Key::enter, none);
    EXPECT_FALSE(view.typing());
    EXPECT_EQ(page_of(view), "2: 300x400");
    EXPECT_EQ(view.zoom(), 100u);

    view.key(Key::letter_g, none);
    view.type_text("12");
    view.key(Key::backspace, none);
    view.key(Key::enter, none);
    EXPECT_EQ(page_of(view), "0: 425x550");

    view.key(Key::letter_g, none);
    view.type_text("9");
    view.key(Key::enter, none);
    EXPECT_EQ(page_of(view), "0: 425x550");
    EXPECT_NE(view.message().find("There is no page 9"), std::string::npos) << view.message();

    view.key(Key::letter_g, none);
    view.type_text("2");
    view.key(Key::escape, none);
    EXPECT_FALSE(view.typing());
    EXPECT_EQ(page_of(view), "0: 425x550");
}

// Space at the bottom of a page goes on to the next one from its top; Shift+Space at the top goes back to the
// previous one from its bottom.
TEST_F(Reading, SpacePagesOnAcrossPages) {
    view.resize(600, 300);
    view.open(document);
    view.key(Key::digit_1, none);
    ASSERT_EQ(view.scroll_bar(SB_VERT).limit, 250u);  // 550 rows in 300
    view.key(Key::space, none);
    EXPECT_EQ(page_of(view), "0: 425x550");
    EXPECT_EQ(view.scroll_bar(SB_VERT).position, 250u);
    view.key(Key::space, none);
    EXPECT_EQ(page_of(view), "1: 550x425");
    EXPECT_EQ(view.scroll_bar(SB_VERT).position, 0u);
    view.key(Key::space, shift);
    EXPECT_EQ(page_of(view), "0: 425x550");
    EXPECT_EQ(view.scroll_bar(SB_VERT).position, 250u);
    view.key(Key::space, shift);
    EXPECT_EQ(view.scroll_bar(SB_VERT).position, 0u);
    view.key(Key::space, shift);  // the first page's top: nothing before it
    EXPECT_EQ(page_of(view), "0: 425x550");
}

TEST_F(Reading, BracketsOpenTheFolderNeighbours) {
    Folder folder;
    folder.copy(sample, "a.png");
    const std::string b = folder.copy(document, "b.tif");
    folder.copy(sample, "c.txt");
    folder.copy(sample, "d.PNG");
    view.resize(800, 600);
    view.open(b);
    view.key(Key::bracket_right, none);
    EXPECT_EQ(fs::u8path(view.path()).filename(), "d.PNG");
    view.key(Key::bracket_right, none);
    EXPECT_EQ(fs::u8path(view.path()).filename(), "d.PNG");
    EXPECT_NE(view.message().find("No image file follows d.PNG"), std::string::npos) << view.message();
    view.key(Key::bracket_left, none);
    view.key(Key::bracket_left, none);
    EXPECT_EQ(fs::u8path(view.path()).filename(), "a.png");
}

TEST_F(Reading, CtrlOAsksTheFrontEndOrOpensALineToTypeIn) {
    view.resize(800, 600);
    view.open(document);
    view.set_open_asker([] { return std::optional<std::string>(sample); });
    view.key(Key::letter_o, control);
    EXPECT_EQ(view.path(), sample);

    ViewController typed;
    typed.resize(800, 600);
    typed.key(Key::letter_o, control);
    ASSERT_TRUE(typed.typing());
    typed.type_text(document);
    EXPECT_EQ(typed.overlay().size(), 1u);
    typed.key(Key::enter, none);
    EXPECT_EQ(typed.path(), document);
    EXPECT_EQ(typed.document_pages(), 3u);
}

TEST_F(Reading, F1ShowsEveryKeyAndF11AsksForFullScreen) {
    view.resize(800, 600);
    view.open(sample);
    view.key(Key::f1, none);
    ASSERT_TRUE(view.help_shown());
    const std::vector<std::string> lines = view.overlay();
    for (const vcview::Binding& binding : vcview::bindings) {
        bool listed = false;
        for (const std::string& line : lines) listed = listed || line.rfind(binding.keys, 0) == 0;
        EXPECT_TRUE(listed) << binding.keys;
    }
    view.key(Key::escape, none);
    EXPECT_FALSE(view.help_shown());
    EXPECT_TRUE(view.overlay().empty());
    EXPECT_EQ(view.key(Key::f11, none), Command::full_screen);
    EXPECT_TRUE(view.full_screen());
    view.key(Key::f11, none);
    EXPECT_FALSE(view.full_screen());
}

}  // namespace
