// The Linux viewer in a real window system (Xvfb): one scripted session through SDL's event queue. After
// every step the window's pixels, as the X server holds them, must equal display_image of a mirror controller given the
// same input, and the drawn scroll bars must stand where that controller puts them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "scroll_bar_geometry.h"
#include "sdl_viewer.h"
#include "window_session.h"

// Last: X11's macros (None, Bool, Status) would clash with the names above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using vcview::Key;
using vcview::Modifiers;
using vcview::MouseButton;
using vcview::SdlViewer;
using vcview::ViewController;

// What a shell command printed, for the readers of written files nobody here wrote (qpdf, poppler).
std::string output_of(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[512];
        for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, got);
        if (pclose(pipe) != 0) output += "\n(failed)";
    }
    return output;
}

// The PDF as poppler reads it: its page count and each page's size in points, "W x H".
struct PdfPages {
    int count = 0;
    std::vector<std::string> sizes;
};
PdfPages pdf_pages(const std::string& path) {
    PdfPages pages;
    const std::string info = output_of("pdfinfo -f 1 -l 1000 '" + path + "' 2>&1");
    std::smatch found;
    if (std::regex_search(info, found, std::regex("\nPages: +([0-9]+)"))) pages.count = std::stoi(found[1]);
    const std::regex size("Page +[0-9]+ size: +([0-9.]+ x [0-9.]+)");
    for (auto it = std::sregex_iterator(info.begin(), info.end(), size); it != std::sregex_iterator(); ++it)
        pages.sizes.push_back((*it)[1]);
    return pages;
}

class SdlSession : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!viewer.start(640, 480, error)) {
            if (vcsession::display_required()) FAIL() << error;
            GTEST_SKIP() << error;
        }
        // The script drops files over pages it turned: it lets the changes go, as a user who answers yes.
        viewer.confirm_with([](const std::string&) { return true; });
        // The pointer goes far from the window, so that no crossing of it moves the viewer's cursor.
        SDL_WarpMouseGlobal(4000, 4000);
        viewer.pump();
        mirror.resize(viewer.width() - SdlViewer::bar_thickness, viewer.height() - SdlViewer::bar_thickness);
    }

    // The mirror's drawing area is the window's less the bars and the strip the mirror shows; the viewer's must
    // be the same.
    void follow_strip() {
        const int area = viewer.width() - (mirror.strip().shown() ? vcview::ThumbnailStrip::width : 0);
        EXPECT_EQ(viewer.area_width(), area);
        const int width = area - SdlViewer::bar_thickness, height = viewer.height() - SdlViewer::bar_thickness;
        if (mirror.client_width() != width || mirror.client_height() != height) mirror.resize(width, height);
    }

    Uint32 window_id() const { return SDL_GetWindowID(viewer.window()); }

    void queue(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void push(SDL_Event event) {
        queue(event);
        viewer.pump();
    }
    // A modifier key going down (with `held` then down) or up (with nothing held), queued.
    void queue_modifier(Uint32 type, SDL_Keymod held) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = window_id();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = held & KMOD_CTRL ? SDLK_LCTRL : SDLK_LSHIFT;
        e.key.keysym.mod = static_cast<Uint16>(type == SDL_KEYDOWN ? held : KMOD_NONE);
        queue(e);
    }
    void key(SDL_Keycode code, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window_id();
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = code;
        e.key.keysym.mod = mod;
        push(e);
    }
    // Wheel events with a modifier held, as the keyboard sends it: the key goes down, the wheel turns `times`,
    // the key goes up, all queued before the viewer handles any, as a quick gesture arrives.
    void wheel(int x, int y, int notches, SDL_Keymod held = KMOD_NONE, int times = 1) {
        if (held != KMOD_NONE) queue_modifier(SDL_KEYDOWN, held);
        for (int i = 0; i < times; ++i) {
            SDL_Event e{};
            e.type = SDL_MOUSEWHEEL;
            e.wheel.windowID = window_id();
            e.wheel.y = notches;
            e.wheel.preciseY = static_cast<float>(notches);
            e.wheel.mouseX = x;
            e.wheel.mouseY = y;
            e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
            queue(e);
        }
        if (held != KMOD_NONE) queue_modifier(SDL_KEYUP, held);
        viewer.pump();
    }
    // Characters typed, as SDL's text input gives them.
    void text(const std::string& typed) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = window_id();
        typed.copy(e.text.text, sizeof e.text.text - 1);
        push(e);
    }
    void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = window_id();
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON(button);
        } else {
            e.button.windowID = window_id();
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
        }
        push(e);
    }
    void drop(const std::string& path) {
        SDL_Event e{};
        e.type = SDL_DROPFILE;
        e.drop.windowID = window_id();
        e.drop.file = SDL_strdup(path.c_str());
        push(e);
    }
    // A resize through the window system; the viewer hears of it from X, so wait for it a bounded while.
    void resize(int width, int height) {
        SDL_SetWindowSize(viewer.window(), width, height);
        for (int i = 0; i < 500 && (viewer.width() != width || viewer.height() != height); ++i) {
            SDL_Delay(5);
            viewer.pump();
        }
        ASSERT_EQ(viewer.width(), width);
        ASSERT_EQ(viewer.height(), height);
        follow_strip();
    }

    int track(int bar) const {
        return (bar == SB_HORZ ? viewer.area_width() : viewer.height()) - SdlViewer::bar_thickness;
    }
    // Where to grab a bar's thumb, in window pixels.
    POINT on_thumb(int bar) const {
        const vcview::Thumb thumb = vcview::thumb_of(mirror.scroll_bar(bar), track(bar));
        const int across = (bar == SB_HORZ ? viewer.height() : viewer.area_width()) - SdlViewer::bar_thickness / 2;
        const int along = thumb.start + thumb.length / 2;
        return bar == SB_HORZ ? POINT{along, across} : POINT{across, along};
    }

    // The window's pixels as the X server holds them, rows from the top, 0x00RRGGBB.
    std::vector<std::uint32_t> window_pixels() const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(viewer.window(), &info) || info.subsystem != SDL_SYSWM_X11) return {};
        Display* display = info.info.x11.display;
        XSync(display, False);
        XImage* image = XGetImage(display, info.info.x11.window, 0, 0, static_cast<unsigned>(viewer.width()),
                                  static_cast<unsigned>(viewer.height()), AllPlanes, ZPixmap);
        if (!image) return {};
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(viewer.width()) * viewer.height());
        const auto channel = [](unsigned long pixel, unsigned long mask) {
            if (!mask) return 0ul;
            while (!(mask & 1)) mask >>= 1, pixel >>= 1;
            return (pixel & mask) * 255 / mask;
        };
        for (int y = 0; y < viewer.height(); ++y)
            for (int x = 0; x < viewer.width(); ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                pixels[static_cast<std::size_t>(y) * viewer.width() + x] =
                    static_cast<std::uint32_t>(channel(p, image->red_mask) << 16 | channel(p, image->green_mask) << 8 |
                                               channel(p, image->blue_mask));
            }
        XDestroyImage(image);
        return pixels;
    }

    // The viewer's loads run on its loader thread: the window shows a page once that has finished it and the
    // window has heard of it. The mirror loads on the caller's thread.
    void settle() {
        viewer.view().settle();
        viewer.pump();
    }

    // The window against the mirror: the drawing area pixel for pixel, both bars, zoom and status. While the
    // viewer loads (`loading` names what), its status line says so before the mirror's.
    void check(const char* step, const std::string& loading = "") {
        SCOPED_TRACE(step);
        settle();
        follow_strip();
        const std::vector<std::uint32_t> pixels = window_pixels();
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(viewer.width()) * viewer.height()) << "no X read-back";
        EXPECT_TRUE(vcsession::same_view(mirror, pixels.data(), viewer.width()));
        EXPECT_EQ(viewer.view().zoom(), mirror.zoom());
        EXPECT_EQ(viewer.view().loading(), !loading.empty());
        EXPECT_EQ(viewer.view().status_line(),
                  loading.empty() ? mirror.status_line() : "Loading " + loading + "...  |  " + mirror.status_line());
        for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
            EXPECT_EQ(viewer.view().scroll_bar(bar), mirror.scroll_bar(bar)) << "bar " << bar;
            const vcview::Thumb thumb = vcview::thumb_of(mirror.scroll_bar(bar), track(bar));
            const int across = (bar == SB_HORZ ? viewer.height() : viewer.area_width()) - SdlViewer::bar_thickness / 2;
            const auto at = [&](int along) {
                const int x = bar == SB_HORZ ? along : across, y = bar == SB_HORZ ? across : along;
                return pixels[static_cast<std::size_t>(y) * viewer.width() + x];
            };
            EXPECT_EQ(at(thumb.start), SdlViewer::thumb_colour) << "bar " << bar;
            EXPECT_EQ(at(thumb.start + thumb.length - 1), SdlViewer::thumb_colour) << "bar " << bar;
            if (thumb.start > 0) {
                EXPECT_EQ(at(thumb.start - 1), SdlViewer::track_colour) << "bar " << bar;
            }
            if (thumb.start + thumb.length < track(bar)) {
                EXPECT_EQ(at(thumb.start + thumb.length), SdlViewer::track_colour) << "bar " << bar;
            }
        }
    }

    SdlViewer viewer;
    ViewController mirror;
};

TEST_F(SdlSession, EveryGestureShowsWhatTheControllerComputed) {
    const Modifiers none{}, control{true, false}, shift{false, true};
    ASSERT_EQ(viewer.open(vcsession::sample), Vellumcrafting::status_ok);
    mirror.open(vcsession::sample);
    check("opened, fitted");

    resize(810, 610);
    check("resized");

    key(SDLK_1);
    mirror.key(Key::digit_1, none);
    check("100 %");

    wheel(100, 100, -2);
    mirror.wheel({100, 100}, -2 * ViewController::wheel_notch, none);
    check("wheel down");

    wheel(100, 100, -1, KMOD_LSHIFT);
    mirror.wheel({100, 100}, -ViewController::wheel_notch, shift);
    check("Shift+wheel");

    wheel(250, 170, 1, KMOD_LCTRL);
    mirror.wheel({250, 170}, ViewController::wheel_notch, control);
    check("Ctrl+wheel in");

    // Bursts: Ctrl goes down, three notches, Ctrl goes up, before the viewer handles any of it; out, then back
    // in to the zoom step it left.
    wheel(250, 170, -1, KMOD_LCTRL, 3);
    for (int i = 0; i < 3; ++i) mirror.wheel({250, 170}, -ViewController::wheel_notch, control);
    check("a burst of Ctrl+wheel out");
    wheel(250, 170, 1, KMOD_LCTRL, 3);
    for (int i = 0; i < 3; ++i) mirror.wheel({250, 170}, ViewController::wheel_notch, control);
    check("a burst of Ctrl+wheel in");

    {
        const POINT grab = on_thumb(SB_VERT);
        mouse(SDL_MOUSEBUTTONDOWN, grab.x, grab.y);
        mouse(SDL_MOUSEMOTION, grab.x, grab.y + 57);
        mouse(SDL_MOUSEBUTTONUP, grab.x, grab.y + 57);
        const vcview::Thumb thumb = vcview::thumb_of(mirror.scroll_bar(SB_VERT), track(SB_VERT));
        const UINT position = vcview::position_at(mirror.scroll_bar(SB_VERT), track(SB_VERT), thumb.start + 57);
        mirror.scroll(SB_VERT, SB_THUMBTRACK, position);
        check("vertical thumb dragged");
    }

    {
        // A click on the track beside the thumb pages towards the click.
        const vcview::Thumb thumb = vcview::thumb_of(mirror.scroll_bar(SB_VERT), track(SB_VERT));
        const bool below = thumb.start + thumb.length < track(SB_VERT) - 1;
        const int y = below ? track(SB_VERT) - 1 : 0;
        mouse(SDL_MOUSEBUTTONDOWN, viewer.area_width() - 3, y);
        mouse(SDL_MOUSEBUTTONUP, viewer.area_width() - 3, y);
        mirror.scroll(SB_VERT, below ? SB_PAGEDOWN : SB_PAGEUP);
    }
    check("page down on the track");

    key(SDLK_HOME);
    mirror.key(Key::home, none);
    key(SDLK_SPACE);
    mirror.key(Key::space, none);
    check("Home, Space");

    key(SDLK_r);
    mirror.key(Key::letter_r, none);
    check("turned right");

    key(SDLK_MINUS);
    mirror.key(Key::minus, none);
    key(SDLK_l);
    mirror.key(Key::letter_l, none);
    check("zoomed out, turned left");

    key(SDLK_i);
    mirror.key(Key::letter_i, none);
    check("inverted");
    key(SDLK_i);
    mirror.key(Key::letter_i, none);

    // Far enough in that the page is wider than 65,535 pixels, then the thumb dragged near the end.
    wheel(30, 40, 14, KMOD_LCTRL);
    mirror.wheel({30, 40}, 14 * ViewController::wheel_notch, control);
    {
        const POINT grab = on_thumb(SB_HORZ);
        const int to = track(SB_HORZ) - 40;
        mouse(SDL_MOUSEBUTTONDOWN, grab.x, grab.y);
        mouse(SDL_MOUSEMOTION, to, grab.y);
        mouse(SDL_MOUSEBUTTONUP, to, grab.y);
        const vcview::Thumb thumb = vcview::thumb_of(mirror.scroll_bar(SB_HORZ), track(SB_HORZ));
        mirror.scroll(SB_HORZ, SB_THUMBTRACK,
                      vcview::position_at(mirror.scroll_bar(SB_HORZ), track(SB_HORZ), thumb.start + to - grab.x));
        EXPECT_GT(mirror.scroll_bar(SB_HORZ).position, 65535u);
        check("past 65,535 pixels");
    }

    key(SDLK_0, KMOD_LCTRL);
    mirror.key(Key::digit_0, control);
    mouse(SDL_MOUSEBUTTONDOWN, 150, 120);
    mouse(SDL_MOUSEMOTION, 420, 300);
    mouse(SDL_MOUSEBUTTONUP, 520, 360);
    mirror.press(MouseButton::left, {150, 120});
    mirror.move({420, 300});
    mirror.release({520, 360});
    check("template dragged");
    const std::vector<std::uint32_t> shot = window_pixels();
    EXPECT_EQ(vcsession::save_screenshot(shot, viewer.width(), viewer.height(), VC_SCREENSHOT),
              Vellumcrafting::status_ok);

    key(SDLK_EQUALS);
    mirror.key(Key::plus, none);
    check("zoomed in with a template");

    drop(vcsession::not_an_image);
    mirror.open(vcsession::not_an_image);
    EXPECT_EQ(viewer.view().path(), vcsession::sample);
    check("a dropped file that is no image");

    drop(vcsession::sample);
    mirror.open(vcsession::sample);
    check("a dropped page");

    drop(vcsession::document);
    mirror.open(vcsession::document);
    check("a dropped document");
    // The next page was loaded ahead: with the loader held it still shows at once.
    viewer.view().hold_loads(true);
    key(SDLK_n);
    mirror.key(Key::letter_n, none);
    check("the next page of a document, loaded ahead");
    viewer.view().hold_loads(false);
    key(SDLK_PAGEUP, KMOD_LCTRL);
    mirror.key(Key::page_up, control);
    check("the page before");

    // Input while a page loads, the loader held for as long as the check needs: the window zooms and scrolls
    // the page shown and says what is loading; then the new page comes.
    viewer.view().hold_loads(true);
    drop(vcsession::sample);
    key(SDLK_EQUALS);
    mirror.key(Key::plus, none);
    wheel(100, 100, -1);
    mirror.wheel({100, 100}, -ViewController::wheel_notch, none);
    check("zoomed and scrolled while a page loads", "sample_page.png");
    viewer.view().hold_loads(false);
    mirror.open(vcsession::sample);
    check("the page loaded meanwhile");
    // A load that fails leaves the page shown.
    viewer.view().hold_loads(true);
    drop(vcsession::not_an_image);
    check("a failing load under way", "not_an_image.txt");
    viewer.view().hold_loads(false);
    mirror.open(vcsession::not_an_image);
    check("the failed load left the page");

    key(SDLK_q, KMOD_LCTRL);
    EXPECT_FALSE(viewer.pump());
}

// With no dialogs, quitting with a page turned and not saved asks in the status line first; the second
// Ctrl+Q quits.
TEST_F(SdlSession, QuittingWithUnsavedChangesAsksFirst) {
    viewer.confirm_with(nullptr);
    ASSERT_EQ(viewer.open(vcsession::sample), Vellumcrafting::status_ok);
    settle();
    key(SDLK_r);
    ASSERT_TRUE(viewer.view().unsaved_changes());
    key(SDLK_q, KMOD_LCTRL);
    EXPECT_TRUE(viewer.pump()) << "still running";
    EXPECT_NE(viewer.view().message().find("quit again"), std::string::npos) << viewer.view().message();
    key(SDLK_q, KMOD_LCTRL);
    EXPECT_FALSE(viewer.pump());
}

// The keys of a reader, each scripted against the mirror; the overlays are drawn over the page, so while one
// is shown the window is held to the overlay's box instead of the mirror's frame.
TEST_F(SdlSession, TheReadersKeys) {
    const Modifiers none{}, control{true, false}, shift{false, true};
    ASSERT_EQ(viewer.open(vcsession::document), Vellumcrafting::status_ok);
    mirror.open(vcsession::document);
    check("a document, its small first page at 100 %");

    key(SDLK_0, KMOD_LSHIFT);
    mirror.key(Key::digit_0, shift);
    check("Shift+0 enlarges it to fit");
    key(SDLK_w);
    mirror.key(Key::letter_w, none);
    check("W fits the width");

    key(SDLK_g);
    text("g3");
    mirror.key(Key::letter_g, none);
    mirror.type_text("g3");
    EXPECT_EQ(viewer.view().overlay(), mirror.overlay());
    {
        settle();
        const std::vector<std::uint32_t> pixels = window_pixels();
        ASSERT_FALSE(pixels.empty());
        EXPECT_EQ(pixels[static_cast<std::size_t>(9) * viewer.width() + 9], 0x101010u) << "the typed line's box";
    }
    key(SDLK_RETURN);
    mirror.key(Key::enter, none);
    check("G 3 Enter: the third page");
    EXPECT_EQ(viewer.view().page_number(), 2u);

    key(SDLK_HOME, KMOD_LCTRL);
    mirror.key(Key::home, control);
    check("Ctrl+Home: the first page");
    key(SDLK_END, KMOD_LCTRL);
    mirror.key(Key::end, control);
    check("Ctrl+End: the last page");
    key(SDLK_HOME, KMOD_LCTRL);
    mirror.key(Key::home, control);
    key(SDLK_1);
    mirror.key(Key::digit_1, none);
    check("the first page at 100 %");

    for (int i = 0; i < 2; ++i) {
        key(SDLK_SPACE);
        mirror.key(Key::space, none);
    }
    check("Space to the bottom, then on to the next page");
    key(SDLK_SPACE, KMOD_LSHIFT);
    mirror.key(Key::space, shift);
    check("Shift+Space back to the first page's bottom");

    key(SDLK_F1);
    mirror.key(Key::f1, none);
    EXPECT_TRUE(viewer.view().help_shown());
    {
        settle();
        const std::vector<std::uint32_t> pixels = window_pixels();
        ASSERT_FALSE(pixels.empty());
        EXPECT_EQ(pixels[static_cast<std::size_t>(9) * viewer.width() + 9], 0x101010u) << "the help's box";
    }
    key(SDLK_ESCAPE);
    mirror.key(Key::escape, none);
    check("the help closed");

    // The samples' folder: sample_page.png, then sample_pages.tif.
    key(SDLK_LEFTBRACKET);
    mirror.key(Key::bracket_left, none);
    check("[ the image file before, in the samples' folder");
    EXPECT_EQ(viewer.view().path(), vcsession::sample);
    key(SDLK_RIGHTBRACKET);
    mirror.key(Key::bracket_right, none);
    check("] back to the document");
    EXPECT_EQ(viewer.view().path(), vcsession::document);

    // Ctrl+O: no dialog here, a line to type the path in.
    key(SDLK_o, KMOD_LCTRL);
    mirror.key(Key::letter_o, control);
    EXPECT_TRUE(viewer.view().typing());
    key(SDLK_BACKSPACE);
    mirror.key(Key::backspace, none);
    const std::string folder = vcsession::sample.substr(0, vcsession::sample.find_last_of('/') + 1);
    const std::string rest = vcsession::sample.substr(folder.size() - 1);
    text(rest);
    mirror.type_text(rest);
    EXPECT_EQ(viewer.view().overlay(), mirror.overlay());
    key(SDLK_RETURN);
    mirror.key(Key::enter, none);
    check("Ctrl+O, a path typed, Enter");
    EXPECT_EQ(viewer.view().path(), vcsession::sample);

    key(SDLK_F11);
    mirror.key(Key::f11, none);
    EXPECT_TRUE(viewer.view().full_screen());
    EXPECT_NE(SDL_GetWindowFlags(viewer.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    key(SDLK_F11);
    mirror.key(Key::f11, none);
    EXPECT_FALSE(viewer.view().full_screen());
    EXPECT_EQ(SDL_GetWindowFlags(viewer.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

// A document shows its thumbnail strip down the window's right edge, as the painter draws the viewer's strip:
// every page's thumbnail, the current page framed. A click on a thumbnail shows its page; T hides the strip.
TEST_F(SdlSession, ADocumentShowsItsThumbnailStrip) {
    const vcview::ThumbnailStrip& strip = viewer.view().strip();
    const auto strip_shows = [&](const char* step) {
        SCOPED_TRACE(step);
        const std::vector<std::uint32_t> pixels = window_pixels();
        ASSERT_FALSE(pixels.empty());
        EXPECT_TRUE(vcsession::same_strip(strip, pixels.data() + viewer.area_width(), viewer.width(), viewer.height()));
    };
    ASSERT_EQ(viewer.open(vcsession::document), Vellumcrafting::status_ok);
    mirror.open(vcsession::document);
    check("a document with its strip");
    ASSERT_TRUE(strip.shown());
    ASSERT_EQ(strip.last_visible(), 3u);
    strip_shows("the thumbnails made");

    const RECT third = strip.square(2);
    mouse(SDL_MOUSEBUTTONDOWN, viewer.area_width() + third.left + 10, third.top + 10);
    mouse(SDL_MOUSEBUTTONUP, viewer.area_width() + third.left + 10, third.top + 10);
    mirror.go_to_page(2);
    check("a click on the third thumbnail");
    EXPECT_EQ(viewer.view().page_number(), 2u);
    EXPECT_EQ(strip.current(), 2u);
    strip_shows("the third page current");

    key(SDLK_t);
    mirror.key(Key::letter_t, {});
    check("T hides the strip");
    EXPECT_EQ(viewer.area_width(), viewer.width());
}

// Ctrl+Shift+S writes the whole document beside its file as NAME.pdf, the pages turned as they are now; an
// existing PDF is replaced only when the key is pressed again, and a document that cannot be read whole
// writes nothing and says why.
TEST_F(SdlSession, SaveAsPdfWritesTheDocumentBesideItsFile) {
    viewer.confirm_with(nullptr);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vc-sdl-pdf-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string source = (folder / "pages.tif").string(), pdf = (folder / "pages.pdf").string();
    std::filesystem::copy_file(vcsession::document, source);
    ASSERT_EQ(viewer.open(source), Vellumcrafting::status_ok);
    settle();
    const UINT pages = viewer.view().document_pages();
    ASSERT_GT(pages, 1u);
    const Uint16 control_shift = KMOD_LCTRL | KMOD_LSHIFT;

    key(SDLK_s, control_shift);
    EXPECT_EQ(viewer.view().message(), "Saved pages.pdf");
    EXPECT_NE(viewer.view().status_line().find("Saved pages.pdf"), std::string::npos);
    EXPECT_EQ(output_of("qpdf --check '" + pdf + "' 2>&1").find("(failed)"), std::string::npos);
    const PdfPages as_read = pdf_pages(pdf);
    EXPECT_EQ(as_read.count, static_cast<int>(pages));
    ASSERT_EQ(as_read.sizes.size(), pages);

    // The second page turned: the PDF exists, so the first press asks and writes nothing.
    key(SDLK_n);
    settle();
    key(SDLK_r);
    const auto written = std::filesystem::last_write_time(pdf);
    key(SDLK_s, control_shift);
    EXPECT_EQ(viewer.view().message(), "The PDF exists already: press Ctrl+Shift+S again to replace it");
    EXPECT_EQ(std::filesystem::last_write_time(pdf), written);
    EXPECT_EQ(pdf_pages(pdf).sizes, as_read.sizes);
    key(SDLK_s, control_shift);
    EXPECT_EQ(viewer.view().message(), "Saved pages.pdf");
    EXPECT_EQ(output_of("qpdf --check '" + pdf + "' 2>&1").find("(failed)"), std::string::npos);
    const PdfPages turned = pdf_pages(pdf);
    ASSERT_EQ(turned.sizes.size(), pages);
    const std::size_t by = as_read.sizes[1].find(" x ");
    EXPECT_EQ(turned.sizes[1], as_read.sizes[1].substr(by + 3) + " x " + as_read.sizes[1].substr(0, by));
    EXPECT_EQ(turned.sizes[0], as_read.sizes[0]);
    // A PDF leaves the open file as it was: the turn is still unsaved there.
    EXPECT_TRUE(viewer.view().unsaved_changes());

    // The file's other pages gone from under the viewer: the save fails with its status and writes no PDF.
    std::filesystem::remove(pdf);
    std::filesystem::remove(source);
    key(SDLK_s, control_shift);
    EXPECT_EQ(viewer.view().message().rfind("Could not save pages.pdf: status_", 0), 0u) << viewer.view().message();
    EXPECT_FALSE(std::filesystem::exists(pdf));
    std::filesystem::remove_all(folder);
}

}  // namespace
