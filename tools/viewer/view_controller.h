// The viewer's input logic, free of any window system: a host's gestures become library calls here, and
// the front ends (Win32, SDL2) only translate their messages into these calls and paint what it asks for.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vellumcraft.h"
#include "page_loader.h"
#include "page_saver.h"
#include "thumbnail_maker.h"
#include "thumbnail_strip.h"
#include "view_input.h"

namespace vcview {

// One scroll bar as the view needs it: positions run from 0 to limit, and a page is the client extent.
// In Win32 terms the range is 0 .. limit + page - 1 with nPage = page.
struct ScrollBar {
    UINT position = 0;
    UINT page = 0;
    UINT limit = 0;  // 0 when the page fits on this axis
    bool operator==(const ScrollBar& other) const {
        return position == other.position && page == other.page && limit == other.limit;
    }
};

// A template in page pixels, half-open: columns left .. right - 1, rows top .. bottom - 1.
struct TemplateRect {
    bool set = false;
    RECT rect{};
};

class ViewController {
public:
    static constexpr int line_pixels = 16;   // one scroll-bar arrow click or arrow key
    static constexpr int wheel_lines = 3;    // per wheel notch
    static constexpr int wheel_notch = 120;  // WHEEL_DELTA
    static constexpr COLORREF background = RGB(64, 64, 64);
    static constexpr Gdiplus::ARGB template_shade = 0x80000000u;

    // Opens a file at its first page. A failed open keeps the page shown; message() then gives the status
    // and a sentence. With a loader thread the page comes later (see load_on_thread) and the answer is
    // status_ok for the request.
    int open(const std::string& path);
    // Shows page `number` (from 0) of the open file, at the zoom the user chose; a failure keeps the page.
    // The page after it is then loaded ahead on the loader thread, so that paging forward shows it at once.
    int go_to_page(UINT number);

    // From now on pages are decoded on a loader thread: open() and go_to_page() return at once, the status
    // line says what is loading, and the page is shown when the front end, woken by `wake` (called on the
    // loader's thread: it must only post a message to the event loop), calls collect_loads(). Without a
    // loader every load runs on the caller's thread.
    void load_on_thread(std::function<void()> wake);
    // Ends the loader thread, throwing away what it was decoding; loads run on the caller's thread again.
    void stop_loader();
    // Shows what the loader has finished: the page last asked for, or its failure with the page kept.
    void collect_loads();
    // A page has been asked for and is not shown yet.
    bool loading() const { return pending_.active; }
    // Waits until the loader has finished what it can and shows it (the tests' way to let loads end).
    void settle();
    // For the tests: while held, the loader starts no decoding, so a load lasts as long as a test needs.
    void hold_loads(bool held);
    // Saves the page in the format its extension names (BMP, DIB, RLE, TIF, TIFF, JPG, JPEG, JPE, JFIF, PNG),
    // or, for PDF, the open document: every page of it, each page the user edited as it is now.
    // With a loader thread the save runs on a thread of its own over a copy of the page, the answer is status_ok
    // for the request, and collect_loads() tells how it ended; without one it runs here.
    int save(const std::string& path);

    // The client area changed size.
    void resize(int width, int height);

    void zoom_to_fit();
    void zoom_to_actual();
    void zoom_in();  // one step, around the client area's centre
    void zoom_out();
    // Zooms to `zoom` keeping the page pixel under `anchor` (device coordinates) under it.
    void zoom_around(UINT zoom, POINT anchor);

    // One scroll-bar request on bar 0 (horizontal) or 1 (vertical); track is the 32-bit thumb position.
    void scroll(int bar, UINT request, UINT track = 0);
    // The wheel: delta in 1/120 notches, positive away from the user (up, or left with Shift).
    void wheel(POINT cursor, int delta, Modifiers modifiers);
    void wheel_sideways(int delta);  // a tilt wheel; positive to the right

    // A template dragged with the left button, in device coordinates; the pan with the right button.
    void press(MouseButton button, POINT at);
    void move(POINT at);
    void release(POINT at);
    void clear_template();

    void turn_right();
    void turn_left();
    void invert();

    // A key; answers what the front end must do itself (save with its dialog, quit, show full screen) or none.
    Command key(Key key, Modifiers modifiers);
    void run(Command command);
    // A message of the front end's own, shown in the status line until the next input.
    void tell(const std::string& message) {
        message_ = message;
        ++revision_;
    }
    // What the status line says while no page is shown, as the front end offers to open one.
    void set_empty_hint(const std::string& hint) { empty_hint_ = hint; }

    // Reading (reading.cpp). Fit modes: the whole page or its width, never enlarging a small page beyond
    // 100 % unless asked to; the view keeps fitting as the window is resized.
    void zoom_to_fit_width(bool enlarging);
    void zoom_to_fit_page(bool enlarging);
    bool fitting_width() const { return fit_width_; }
    // The page's number typed after G; characters typed into an open line (UTF-8, from the front end's text
    // input), Enter and Backspace arrive as keys.
    void type_text(const std::string& text);
    bool typing() const { return prompt_ != Prompt::none; }
    bool help_shown() const { return help_shown_; }
    // What the front end draws over the page, a line each: the help of every key, or the line being typed;
    // empty when nothing is.
    std::vector<std::string> overlay() const;
    // Ctrl+O asks the front end for a path (its system dialog), which answers nothing when the user gave none;
    // a controller without an asker opens a line over the page to type the path in.
    void set_open_asker(std::function<std::optional<std::string>()> asker) { open_asker_ = std::move(asker); }
    // F11 toggles it; the front end shows the window so.
    bool full_screen() const { return full_screen_; }
    // A save runs on a thread of its own while the window goes on (with a loader thread; without one it runs
    // on the caller's thread); turns and inversions wait until it has ended.
    bool saving() const { return saving_; }

    // The thumbnail strip (strip_view.cpp): shown beside a document of more than one page until T hides it,
    // laid out by the front end beside the page's client area, which it takes from. With a loader thread the
    // thumbnails are made on a thread of their own, the visible ones first; without one none is made and the
    // strip shows its squares empty.
    const ThumbnailStrip& strip() const { return strip_; }
    // The strip's height changed; it keeps the current page in view.
    void strip_resize(int height);
    // A click on the strip, in its coordinates: the page under it is shown.
    void strip_press(POINT at);
    // The wheel over the strip: delta in 1/120 notches, positive away from the user (up the document).
    void strip_wheel(int delta);

    // Paints the view into dc with the viewer's colours; status_null_pointer when there is no page.
    int paint(HDC dc) const;

    bool has_page() const { return page_.image_is_valid(); }
    const Vellumcrafting::CVellumcraft& page() const { return page_; }
    const std::string& path() const { return path_; }
    UINT page_number() const { return page_number_; }
    // The pages of the open file, whatever the page shown has been through (a turned page is a page of one).
    UINT document_pages() const { return document_pages_; }
    // The page shown was turned or inverted since it was loaded or saved.
    bool page_edited() const { return page_edited_; }
    // Some page of the open file was turned or inverted and not saved since: quitting or opening another
    // file would lose it.
    bool unsaved_changes() const { return page_edited_ || !edited_pages_.empty(); }
    // The last open failed (the page shown, if any, is an earlier one).
    bool open_failed() const { return open_failed_; }
    const std::string& message() const { return message_; }
    UINT zoom() const { return zoom_; }
    bool fitting() const { return fitting_; }
    int client_width() const { return client_.right; }
    int client_height() const { return client_.bottom; }
    ScrollBar scroll_bar(int bar) const;
    const TemplateRect& template_rect() const { return template_; }
    Gdiplus::ARGB shade() const { return template_.set ? template_shade : 0u; }

    // Counts the changes of what paint() draws, so that a front end repaints only when it changed.
    unsigned revision() const { return revision_; }

    std::string title() const;
    std::string status_line() const;

    // The zoom steps of zoom_in and zoom_out, and the largest zoom the page allows.
    static UINT next_zoom(UINT zoom, bool in);
    UINT largest_zoom() const;

private:
    // A page asked for and not shown yet.
    struct PendingLoad {
        bool active = false;
        bool opening = false;  // an open (else a page of the open file)
        std::string path;
        UINT number = 0;
        unsigned ticket = 0;
    };
    // The page after the one shown, asked for ahead; `page` once the loader has it.
    struct PageAhead {
        std::string path;
        UINT number = 0;
        unsigned ticket = 0;
        std::unique_ptr<Vellumcrafting::CVellumcraft> page;
        // The loader answered a failure for it: shown as soon as the page is asked for.
        bool failed = false;
        int status = Vellumcrafting::status_ok;
        Vellumcrafting::failure_detail failure;
    };

    void show_opened(const std::string& path, const Vellumcrafting::CVellumcraft& page);
    void show_page(UINT number, const Vellumcrafting::CVellumcraft& page, bool as_file = true);
    void report_failure(const PendingLoad& load, int status, const Vellumcrafting::failure_detail& failure);
    void keep_edits();
    void take_saved_document(const std::string& path);
    // "Saved NAME", or "Could not save NAME: " and what the failure was.
    static std::string save_message(const std::string& path, int status, const Vellumcrafting::failure_detail& failure);
    std::string dropped_edits_note() const;
    void forget_message();
    void load_ahead();
    void ask(bool opening, const std::string& path, UINT number);
    UINT target_page() const { return pending_.active && !pending_.opening ? pending_.number : page_number_; }
    void lay_out();
    void keep_in_range();
    void view_changed();
    UINT fit_zoom() const;
    UINT scroll_bar_limit(int bar) const;
    void set_position(int bar, LONG position, UINT limit);
    void scroll_pixels(int bar, int pixels);
    void turn(UINT quarter_turns);
    RECT dragged_template(POINT to) const;
    POINT centre() const { return {client_.right / 2, client_.bottom / 2}; }
    // Reading (reading.cpp).
    enum class Prompt { none, page, path };
    bool run_reading(Command command);
    bool key_while_typing(Key key);
    void page_forward();
    void page_back();
    void open_neighbour(int step);
    void ask_to_open();
    void start_save(const std::string& path);
    void finish_save();
    bool hold_edit(Command command);
    void arrive();
    // The strip (strip_view.cpp).
    void strip_follows_page();
    void ask_for_thumbnails();
    void collect_thumbnails();
    std::unique_ptr<Vellumcrafting::CVellumcraft> held_form(UINT page) const;
    void page_shown_changed();

    Vellumcrafting::CVellumcraft page_;
    std::string path_;
    UINT page_number_ = 0;
    std::string message_;
    std::string empty_hint_ = "Open a file with Ctrl+O, or drop one here";
    UINT document_pages_ = 0;
    bool page_edited_ = false;
    // The page shown is as its file holds it: never edited since it was taken from the file, or saved into
    // the file open since. A saved page of another file keeps its form only while it is shown.
    bool page_as_file_ = true;
    bool open_failed_ = false;
    // Pages of the open file that were edited and left for another: shown again as they were left.
    std::map<UINT, Vellumcrafting::CVellumcraft> edited_pages_;
    RECT client_{};
    UINT zoom_ = 100;
    bool fitting_ = true;
    TemplateRect template_;
    unsigned revision_ = 0;
    int wheel_rest_ = 0;  // wheel delta below one notch, kept for the next message
    POINT cursor_{-1, -1};
    bool cursor_inside_ = false;
    MouseButton dragging_ = MouseButton::none;
    POINT drag_from_{};
    POINT pan_scroll_{};
    std::unique_ptr<PageLoader> loader_;
    bool loads_held_ = false;
    PendingLoad pending_;
    PageAhead ahead_;
    // Reading.
    bool fit_width_ = false;
    bool fit_enlarges_ = false;
    bool help_shown_ = false;
    bool full_screen_ = false;
    bool arrive_at_bottom_ = false;  // the next page shown is shown from its bottom (Shift+Space)
    Prompt prompt_ = Prompt::none;
    std::string typed_;
    std::function<std::optional<std::string>()> open_asker_;
    std::function<void()> wake_;
    PageSaver saver_;
    bool saving_ = false;
    std::vector<Command> held_edits_;
    // The strip.
    ThumbnailStrip strip_;
    std::unique_ptr<ThumbnailMaker> thumbnails_;
    int strip_wheel_rest_ = 0;
};

}  // namespace vcview
