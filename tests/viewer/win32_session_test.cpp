// The Windows viewer in a real window system (Wine on Xvfb): one scripted session of real messages. After
// every step the page window's client area, read back from its DC with BitBlt, must equal display_image of
// a mirror controller given the same input, and the scroll bars, status bar and title must be the mirror's.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <memory>
#include <optional>

#include "win32_viewer.h"
#include "window_session.h"

namespace {

using vcview::Key;
using vcview::Modifiers;
using vcview::MouseButton;
using vcview::ViewController;
using vcview::Win32Viewer;

LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

class Win32Session : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !vcsession::display_required()) GTEST_SKIP() << "no display";
        // The first window of a fresh Wine desktop can fail while the desktop itself is still starting.
        for (int attempt = 0; attempt < 10; ++attempt) {
            viewer = std::make_unique<Win32Viewer>(GetModuleHandleA(nullptr));
            if (viewer->ready()) break;
            viewer.reset();
            Sleep(300);
        }
        ASSERT_TRUE(viewer && viewer->ready());
        // The script drops files over pages it turned: it lets the changes go, as a user who answers yes.
        viewer->confirm_with([](const std::string&) { return true; });
        pump();
        // The pointer goes far from the window, so that no crossing of it moves the viewer's cursor.
        SetCursorPos(4000, 4000);
        SetWindowPos(viewer->frame(), nullptr, 0, 0, 900, 680, SWP_NOZORDER);
        ShowWindow(viewer->frame(), SW_SHOWNORMAL);
        pump();
        RECT client{};
        GetClientRect(page(), &client);
        mirror.resize(client.right, client.bottom);
    }

    HWND page() const { return viewer->page_window(); }

    void pump() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        UpdateWindow(page());
    }
    // Messages are sent without painting: check() paints once, so that it knows what the window held.
    void send(UINT message, WPARAM w, LPARAM l) { SendMessageA(page(), message, w, l); }
    void key(WPARAM code) { send(WM_KEYDOWN, code, 1); }
    // A key with Ctrl or Shift held, as the thread's key state tells the viewer.
    void key_with(WPARAM code, bool control, bool shift) {
        BYTE state[256] = {};
        GetKeyboardState(state);
        BYTE held[256];
        std::memcpy(held, state, sizeof held);
        held[VK_CONTROL] = control ? 0x80 : 0;
        held[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(held);
        key(code);
        SetKeyboardState(state);
    }
    void type(const std::string& text) {
        for (const char c : text) send(WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    void wheel(int x, int y, int delta, WORD keys = 0) {
        POINT screen{x, y};
        ClientToScreen(page(), &screen);
        send(WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(delta))), at(screen.x, screen.y));
    }
    void drop(const std::string& path) {
        HGLOBAL files = GlobalAlloc(GHND, sizeof(DROPFILES) + path.size() + 2);
        auto* header = static_cast<DROPFILES*>(GlobalLock(files));
        header->pFiles = sizeof(DROPFILES);
        header->fWide = FALSE;
        std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), path.c_str(), path.size());
        GlobalUnlock(files);
        SendMessageA(viewer->frame(), WM_DROPFILES, reinterpret_cast<WPARAM>(files), 0);  // the viewer frees it
    }
    void resize(int width, int height) {
        SetWindowPos(viewer->frame(), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE);
        RECT client{};
        GetClientRect(page(), &client);
        mirror.resize(client.right, client.bottom);
    }

    // The page window's client area, read back from its DC.
    std::vector<std::uint32_t> read_back() { return read_back(page()); }

    // The strip's window shows while the mirror shows its strip, and narrows the page window: the mirror's client
    // area is then the page window's. The window lays itself out as the loads it heard of say.
    void follow_strip() {
        pump();
        EXPECT_EQ(IsWindowVisible(viewer->strip_window()) != 0, mirror.strip().shown());
        RECT client{};
        GetClientRect(page(), &client);
        if (client.right != mirror.client_width() || client.bottom != mirror.client_height())
            mirror.resize(client.right, client.bottom);
    }

    // A window's client area, read back from its DC.
    static std::vector<std::uint32_t> read_back(HWND from) {
        RECT client{};
        GetClientRect(from, &client);
        vchost::MemoryDC shot(client.right, -client.bottom);
        if (!shot.ready()) return {};
        HDC window = GetDC(from);
        BitBlt(shot.dc(), 0, 0, client.right, client.bottom, window, 0, 0, SRCCOPY);
        ReleaseDC(from, window);
        GdiFlush();
        const auto* bits = reinterpret_cast<const std::uint32_t*>(shot.bits());
        return {bits, bits + static_cast<std::size_t>(client.right) * client.bottom};
    }

    // Paints once, then compares the window with the mirror: pixels, both scroll bars, status bar and title.
    // The viewer's loads run on its loader thread, so they are let finish first; the window hears of each
    // through the message the loader posted. While the viewer loads (`loading` names what), its status line
    // says so before the mirror's.
    void check(const char* step, const std::string& loading = "") {
        SCOPED_TRACE(step);
        viewer->view().settle();
        follow_strip();
        RECT client{};
        GetClientRect(page(), &client);
        ASSERT_EQ(client.right, mirror.client_width());
        ASSERT_EQ(client.bottom, mirror.client_height());
        const std::vector<std::uint32_t> before = read_back();
        pump();
        last_shot = read_back();
        ASSERT_EQ(last_shot.size(), static_cast<std::size_t>(client.right) * client.bottom);
        if (viewer->view().revision() == checked_revision) {
            EXPECT_EQ(last_shot, before) << "repainted with nothing changed";
        } else {
            EXPECT_TRUE(vcsession::same_view(mirror, last_shot.data(), client.right));
        }
        checked_revision = viewer->view().revision();
        for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
            const vcview::ScrollBar want = mirror.scroll_bar(bar);
            EXPECT_EQ(viewer->view().scroll_bar(bar), want) << "bar " << bar;
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_ALL;
            ASSERT_TRUE(GetScrollInfo(page(), bar, &info));
            EXPECT_EQ(info.nMin, 0) << "bar " << bar;
            EXPECT_EQ(info.nMax, static_cast<int>(want.limit + want.page - 1)) << "bar " << bar;
            EXPECT_EQ(info.nPage, want.page) << "bar " << bar;
            EXPECT_EQ(info.nPos, static_cast<int>(want.position)) << "bar " << bar;
        }
        char text[512] = {};
        SendMessageA(viewer->status_bar(), SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(viewer->view().loading(), !loading.empty());
        // The status bar holds the line, or as much of it as fits, cut with an ellipsis.
        const std::string want =
            loading.empty() ? mirror.status_line() : "Loading " + loading + "...  |  " + mirror.status_line();
        const std::string shown = text;
        const bool cut = shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "...") == 0 &&
                         want.compare(0, shown.size() - 3, shown, 0, shown.size() - 3) == 0;
        EXPECT_TRUE(shown == want || cut) << shown << "\n" << want;
        GetWindowTextA(viewer->frame(), text, sizeof text);
        EXPECT_EQ(std::string(text), mirror.title());
    }

    Vellumcrafting::CGdiPlusInit gdiplus;
    std::unique_ptr<Win32Viewer> viewer;
    ViewController mirror;
    std::vector<std::uint32_t> last_shot;
    unsigned checked_revision = ~0u;
};

TEST_F(Win32Session, EveryGestureShowsWhatTheControllerComputed) {
    const Modifiers none{}, control{true, false}, shift{false, true};
    ASSERT_EQ(viewer->open(vcsession::sample), Vellumcrafting::status_ok);
    mirror.open(vcsession::sample);
    check("opened, fitted");

    resize(1000, 760);
    check("resized");

    key('1');
    mirror.key(Key::digit_1, none);
    check("100 %");

    send(WM_VSCROLL, SB_LINEDOWN, 0);
    send(WM_VSCROLL, SB_ENDSCROLL, 0);
    send(WM_HSCROLL, SB_PAGERIGHT, 0);
    mirror.scroll(SB_VERT, SB_LINEDOWN);
    mirror.scroll(SB_VERT, SB_ENDSCROLL);
    mirror.scroll(SB_HORZ, SB_PAGERIGHT);
    check("scroll-bar line and page");

    wheel(100, 100, -240);
    mirror.wheel({100, 100}, -240, none);
    check("wheel down");

    wheel(100, 100, -120, MK_SHIFT);
    mirror.wheel({100, 100}, -120, shift);
    check("Shift+wheel");

    wheel(250, 170, 120, MK_CONTROL);
    mirror.wheel({250, 170}, 120, control);
    check("Ctrl+wheel in");

    key('R');
    mirror.key(Key::letter_r, none);
    check("turned right");

    key(VK_OEM_MINUS);
    mirror.key(Key::minus, none);
    key('L');
    mirror.key(Key::letter_l, none);
    check("zoomed out, turned left");

    key('I');
    mirror.key(Key::letter_i, none);
    check("inverted");
    key('I');
    mirror.key(Key::letter_i, none);

    key(VK_SPACE);
    mirror.key(Key::space, none);
    key(VK_END);
    mirror.key(Key::end, none);
    key(VK_HOME);
    mirror.key(Key::home, none);
    check("Space, End, Home");

    // Far enough in that the page is wider than 65,535 pixels; then the thumb at a 32-bit position, which
    // the message itself would have cut to 16 bits.
    wheel(30, 40, 14 * 120, MK_CONTROL);
    mirror.wheel({30, 40}, 14 * 120, control);
    {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_POS;
        info.nPos = 70001;
        SetScrollInfo(page(), SB_HORZ, &info, FALSE);
        send(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 70001 & 0xffff), 0);
        send(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 70001 & 0xffff), 0);
        mirror.scroll(SB_HORZ, SB_THUMBTRACK, 70001);
        mirror.scroll(SB_HORZ, SB_THUMBPOSITION, 70001);
        EXPECT_EQ(mirror.scroll_bar(SB_HORZ).position, 70001u);
        check("past 65,535 pixels");
    }

    key('1');
    mirror.key(Key::digit_1, none);
    send(WM_RBUTTONDOWN, MK_RBUTTON, at(300, 300));
    send(WM_MOUSEMOVE, MK_RBUTTON, at(250, 320));
    send(WM_RBUTTONUP, 0, at(240, 330));
    mirror.press(MouseButton::right, {300, 300});
    mirror.move({250, 320});
    mirror.release({240, 330});
    check("a right drag pans");

    key('0');
    mirror.key(Key::digit_0, none);
    send(WM_LBUTTONDOWN, MK_LBUTTON, at(150, 120));
    send(WM_MOUSEMOVE, MK_LBUTTON, at(420, 300));
    send(WM_LBUTTONUP, 0, at(560, 400));
    mirror.press(MouseButton::left, {150, 120});
    mirror.move({420, 300});
    mirror.release({560, 400});
    check("template dragged");
    {
        // The README's picture: the frame's client area, with the scroll bars and the status bar.
        RECT frame{};
        GetClientRect(viewer->frame(), &frame);
        const int w = frame.right, h = frame.bottom;
        vchost::MemoryDC shot(w, -h);
        HDC window = GetDC(viewer->frame());
        BitBlt(shot.dc(), 0, 0, w, h, window, 0, 0, SRCCOPY);
        ReleaseDC(viewer->frame(), window);
        GdiFlush();
        const auto* bits = reinterpret_cast<const std::uint32_t*>(shot.bits());
        EXPECT_EQ(vcsession::save_screenshot({bits, bits + static_cast<std::size_t>(w) * h}, w, h, VC_SCREENSHOT),
                  Vellumcrafting::status_ok);
    }

    key(VK_OEM_PLUS);
    mirror.key(Key::plus, none);
    check("zoomed in with a template");

    drop(vcsession::not_an_image);
    mirror.open(vcsession::not_an_image);
    EXPECT_EQ(viewer->view().path(), vcsession::sample);
    check("a dropped file that is no image");

    drop(vcsession::sample);
    mirror.open(vcsession::sample);
    check("a dropped page");

    drop(vcsession::document);
    mirror.open(vcsession::document);
    check("a dropped document");
    // The next page was loaded ahead: with the loader held it still shows at once.
    viewer->view().hold_loads(true);
    key('N');
    mirror.key(Key::letter_n, none);
    check("the next page of a document, loaded ahead");
    viewer->view().hold_loads(false);
    key('P');
    mirror.key(Key::letter_p, none);
    check("the page before");

    // Input while a page loads, the loader held for as long as the check needs: the window zooms and scrolls
    // the page shown and says what is loading; then the new page comes.
    viewer->view().hold_loads(true);
    drop(vcsession::sample);
    key(VK_OEM_PLUS);
    mirror.key(Key::plus, none);
    wheel(100, 100, -120);
    mirror.wheel({100, 100}, -120, none);
    check("zoomed and scrolled while a page loads", "sample_page.png");
    viewer->view().hold_loads(false);
    mirror.open(vcsession::sample);
    check("the page loaded meanwhile");
    // A load that fails leaves the page shown.
    viewer->view().hold_loads(true);
    drop(vcsession::not_an_image);
    check("a failing load under way", "not_an_image.txt");
    viewer->view().hold_loads(false);
    mirror.open(vcsession::not_an_image);
    check("the failed load left the page");
}

// A document shows its thumbnail strip in a window of its own right of the page, as the painter draws the
// viewer's strip: every page's thumbnail, the current page framed. A click on a thumbnail shows its page; T
// hides the strip.
TEST_F(Win32Session, ADocumentShowsItsThumbnailStrip) {
    const vcview::ThumbnailStrip& strip = viewer->view().strip();
    const auto strip_shows = [&](const char* step) {
        SCOPED_TRACE(step);
        pump();
        RECT client{};
        GetClientRect(viewer->strip_window(), &client);
        ASSERT_EQ(client.right, vcview::ThumbnailStrip::width);
        const std::vector<std::uint32_t> shown = read_back(viewer->strip_window());
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(client.right) * client.bottom);
        EXPECT_TRUE(vcsession::same_strip(strip, shown.data(), client.right, client.bottom));
    };
    ASSERT_EQ(viewer->open(vcsession::document), Vellumcrafting::status_ok);
    mirror.open(vcsession::document);
    check("a document with its strip");
    ASSERT_TRUE(strip.shown());
    ASSERT_EQ(strip.last_visible(), 3u);
    strip_shows("the thumbnails made");

    const RECT third = strip.square(2);
    SendMessageA(viewer->strip_window(), WM_LBUTTONDOWN, MK_LBUTTON, at(third.left + 10, third.top + 10));
    SendMessageA(viewer->strip_window(), WM_LBUTTONUP, 0, at(third.left + 10, third.top + 10));
    mirror.go_to_page(2);
    check("a click on the third thumbnail");
    EXPECT_EQ(viewer->view().page_number(), 2u);
    EXPECT_EQ(strip.current(), 2u);
    strip_shows("the third page current");

    key('T');
    mirror.key(Key::letter_t, {});
    check("T hides the strip");
    EXPECT_FALSE(IsWindowVisible(viewer->strip_window()));
}

// The keys of a reader, each scripted against the mirror. Ctrl+O asks the front end, whose system dialog the
// test replaces with a path of its own; the help and the typed line are drawn over the page.
TEST_F(Win32Session, TheReadersKeys) {
    const Modifiers none{}, control{true, false}, shift{false, true};
    ASSERT_EQ(viewer->open(vcsession::document), Vellumcrafting::status_ok);
    mirror.open(vcsession::document);
    check("a document, its small first page at 100 %");

    key_with('0', false, true);
    mirror.key(Key::digit_0, shift);
    check("Shift+0 enlarges it to fit");
    key('W');
    mirror.key(Key::letter_w, none);
    check("W fits the width");

    key('G');
    type("g3");
    mirror.key(Key::letter_g, none);
    mirror.type_text("g3");
    EXPECT_EQ(viewer->view().overlay(), mirror.overlay());
    key(VK_RETURN);
    mirror.key(Key::enter, none);
    check("G 3 Enter: the third page");
    EXPECT_EQ(viewer->view().page_number(), 2u);

    key_with(VK_HOME, true, false);
    mirror.key(Key::home, control);
    check("Ctrl+Home: the first page");
    key_with(VK_END, true, false);
    mirror.key(Key::end, control);
    check("Ctrl+End: the last page");
    key_with(VK_HOME, true, false);
    mirror.key(Key::home, control);
    key('1');
    mirror.key(Key::digit_1, none);
    check("the first page at 100 %");

    for (int i = 0; i < 2; ++i) {
        key(VK_SPACE);
        mirror.key(Key::space, none);
    }
    check("Space to the bottom, then on to the next page");
    key_with(VK_SPACE, false, true);
    mirror.key(Key::space, shift);
    check("Shift+Space back to the first page's bottom");

    key(VK_F1);
    mirror.key(Key::f1, none);
    EXPECT_TRUE(viewer->view().help_shown());
    pump();
    EXPECT_FALSE(vcsession::same_view(mirror, read_back().data(), mirror.client_width())) << "the help over the page";
    key(VK_ESCAPE);
    mirror.key(Key::escape, none);
    check("the help closed");

    key(VK_OEM_4);
    mirror.key(Key::bracket_left, none);
    check("[ the image file before, in the samples' folder");
    const std::string before = viewer->view().path();
    EXPECT_EQ(before.substr(before.find_last_of("/\\") + 1), "sample_page.png") << before;
    key(VK_OEM_6);
    mirror.key(Key::bracket_right, none);
    check("] back to the document");

    viewer->view().set_open_asker([] { return std::optional<std::string>(vcsession::sample); });
    mirror.set_open_asker([] { return std::optional<std::string>(vcsession::sample); });
    key_with('O', true, false);
    mirror.key(Key::letter_o, control);
    check("Ctrl+O: the path the front end gave");
    EXPECT_EQ(viewer->view().path(), vcsession::sample);

    key(VK_F11);
    mirror.key(Key::f11, none);
    EXPECT_TRUE(viewer->view().full_screen());
    EXPECT_EQ(GetWindowLongPtrA(viewer->frame(), GWL_STYLE) & WS_CAPTION, 0);
    key(VK_F11);
    mirror.key(Key::f11, none);
    EXPECT_FALSE(viewer->view().full_screen());
    EXPECT_NE(GetWindowLongPtrA(viewer->frame(), GWL_STYLE) & WS_CAPTION, 0);
}

}  // namespace
