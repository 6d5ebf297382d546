#include "view_controller.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "document_save.h"
#include "file_extension.h"
#include "fit_zoom.h"
#include "page_file.h"
#include "path_names.h"
#include "status_text.h"
#include "upright_load.h"

namespace vcview {
namespace {

using Vellumcrafting::status_ok;

// The zoom steps of document viewers, in percent.
constexpr UINT zoom_steps[] = {1,   2,   5,   10,  15,  25,  33,   50,   67,   75,   100,  125,
                               150, 200, 300, 400, 600, 800, 1200, 1600, 2400, 3200, 4800, 6400};
// Equal to the last of zoom_steps, so that stepping in at the top stays there.
constexpr UINT most_zoom = 6400;

LONG clamp_long(LONG v, LONG low, LONG high) { return std::max(low, std::min(v, high)); }

}  // namespace

// Compares strictly, so a zoom between two steps, as fitting often gives, goes to its neighbour:
// from 70, in gives 75 and out gives 67. Stepping out at 1 stays at 1.
UINT ViewController::next_zoom(UINT zoom, bool in) {
    if (in) {
        for (UINT step : zoom_steps)
            if (step > zoom) return step;
        return most_zoom;
    }
    for (auto it = std::rbegin(zoom_steps); it != std::rend(zoom_steps); ++it)
        if (*it < zoom) return *it;
    return zoom_steps[0];
}

UINT ViewController::largest_zoom() const {
    // The layout multiplies the page extent by the zoom in 32 bits; keep that product from wrapping.
    LONG width = 0, height = 0;
    WORD bits = 0;
    page_.image_dimensions_get(width, height, bits);
    // A page 1,000,001 pixels wide has an extent of 1,000,000 and may go to 4294 percent; up to an
    // extent of 671,088 the cap of 6400 decides. The floor of 1 keeps a page of one pixel, or
    // none, from dividing by zero.
    const unsigned long long extent = static_cast<unsigned long long>(std::max<LONG>(1, std::max(width, height) - 1));
    return static_cast<UINT>(std::min<unsigned long long>(most_zoom, 0xffffffffull / extent));
}

int ViewController::open(const std::string& path) {
    if (loader_) {
        ask(true, path, 0);
        return status_ok;
    }
    Vellumcrafting::CVellumcraft next;
    const int status = load_upright(next, path, 0);
    if (status != status_ok) {
        report_failure(PendingLoad{true, true, path, 0, 0}, status, vctool::failure_behind(status));
        return status;
    }
    show_opened(path, next);
    return status_ok;
}

int ViewController::go_to_page(UINT number) {
    if (!has_page() || number >= document_pages_) return Vellumcrafting::status_no_such_page;
    if (number == page_number_) {
        // Back to the page shown: whatever was asked for meanwhile is no longer wanted.
        if (pending_.active && !pending_.opening) {
            pending_ = {};
            ++revision_;
        }
        return status_ok;
    }
    const auto edited = edited_pages_.find(number);
    if (edited != edited_pages_.end()) {
        // A page edited earlier comes back as it was left, not as the file holds it.
        const Vellumcrafting::CVellumcraft page = edited->second;
        edited_pages_.erase(edited);
        pending_ = {};
        show_page(number, page, false);
        page_edited_ = true;
        return status_ok;
    }
    if (ahead_.failed && ahead_.path == path_ && ahead_.number == number) {
        // Loaded ahead and failed: its failure is told now, not waited for again.
        const int status = ahead_.status;
        const Vellumcrafting::failure_detail failure = ahead_.failure;
        ahead_ = {};
        pending_ = {};
        report_failure(PendingLoad{true, false, path_, number, 0}, status, failure);
        return status;
    }
    if (ahead_.page && ahead_.path == path_ && ahead_.number == number) {
        const std::unique_ptr<Vellumcrafting::CVellumcraft> page = std::move(ahead_.page);
        pending_ = {};
        show_page(number, *page);
        return status_ok;
    }
    if (loader_) {
        ask(false, path_, number);
        return status_ok;
    }
    Vellumcrafting::CVellumcraft next;
    const int status = load_upright(next, path_, number);
    if (status != status_ok) {
        report_failure(PendingLoad{true, false, path_, number, 0}, status, vctool::failure_behind(status));
        return status;
    }
    show_page(number, next);
    return status_ok;
}

// Hands the load to the loader; the page being loaded ahead is taken for it when it is the one.
void ViewController::ask(bool opening, const std::string& path, UINT number) {
    const bool already_ahead =
        !opening && !ahead_.page && ahead_.ticket != 0 && ahead_.path == path && ahead_.number == number;
    const unsigned ticket = already_ahead ? ahead_.ticket : loader_->want(path, number, opening);
    if (already_ahead) ahead_ = {};
    // The latest request wins: an earlier one loses its ticket here, and its answer no longer
    // counts as the wanted page.
    pending_ = PendingLoad{true, opening, path, number, ticket};
    message_.clear();
    ++revision_;
}

void ViewController::show_opened(const std::string& path, const Vellumcrafting::CVellumcraft& page) {
    const std::string dropped = dropped_edits_note();
    page_ = page;
    path_ = path;
    page_number_ = 0;
    page_.page_count_get(document_pages_);
    page_edited_ = false;
    page_as_file_ = true;
    edited_pages_.clear();
    open_failed_ = false;
    message_ = dropped;
    template_ = {};
    strip_.open(document_pages_);
    if (thumbnails_) thumbnails_->open(path_);
    strip_follows_page();
    zoom_to_fit();
    load_ahead();
}

void ViewController::show_page(UINT number, const Vellumcrafting::CVellumcraft& page, bool as_file) {
    keep_edits();
    page_ = page;
    page_number_ = number;
    page_edited_ = false;
    page_as_file_ = as_file;
    message_.clear();
    template_ = {};
    if (fitting_) zoom_ = fit_zoom();
    zoom_ = std::min(zoom_, largest_zoom());
    lay_out();
    arrive();
    strip_follows_page();
    load_ahead();
}

void ViewController::report_failure(const PendingLoad& load, int status,
                                    const Vellumcrafting::failure_detail& failure) {
    const std::string what = load.opening ? "Could not open " + base_name(load.path)
                                          : "Could not show page " + std::to_string(load.number + 1);
    // A file that is not there at all is told apart from one that is there and can't be read.
    std::error_code error;
    const bool missing = !std::filesystem::exists(std::filesystem::u8path(load.path), error) && !error;
    message_ = missing ? what + ": there is no such file." : what + ": " + vctool::failure_message(status, failure);
    if (load.opening) open_failed_ = true;
    ++revision_;
}

// The page shown, if edited, is kept for when the user comes back to it. One whose edits were saved elsewhere
// is the file's page again once left, and so is its thumbnail.
void ViewController::keep_edits() {
    if (page_edited_ && has_page())
        edited_pages_[page_number_] = page_;
    else if (!page_as_file_)
        strip_.page_changed(page_number_);
    page_edited_ = false;
}

// A document saved whole holds every edit: the viewer goes on with the written file as the one open, so that
// its pages, and their thumbnails, are taken from what was written.
void ViewController::take_saved_document(const std::string& path) {
    edited_pages_.clear();
    page_edited_ = false;
    page_as_file_ = true;
    if (path != path_) {
        path_ = path;
        if (thumbnails_) thumbnails_->open(path_);
        load_ahead();
    }
    ask_for_thumbnails();
}

// The page shown was edited: the viewer holds it apart from its file, and its thumbnail is made again from it.
void ViewController::page_shown_changed() {
    page_edited_ = true;
    page_as_file_ = false;
    strip_.page_changed(page_number_);
}

// What opening another file lets go of: edited pages that were never saved.
std::string ViewController::dropped_edits_note() const {
    // The page on screen is not in the map, because go_to_page() takes it out on the way back, so
    // it is counted by itself: two kept pages and an edited one on screen make 3.
    const std::size_t edited = edited_pages_.size() + (page_edited_ ? 1 : 0);
    if (edited == 0) return {};
    return "Closed " + base_name(path_) + " with " + std::to_string(edited) + (edited == 1 ? " page" : " pages") +
           " turned or inverted and not saved";
}

// A message stays until the next input.
void ViewController::forget_message() {
    // Input without a message to clear leaves revision_ alone and so causes no repaint.
    if (message_.empty()) return;
    message_.clear();
    ++revision_;
}

// The next page of a document, decoded while the user looks at this one.
void ViewController::load_ahead() {
    // Whatever was ahead belongs to the page just left, so it is dropped even when nothing
    // follows. On the last page, and in a file of one page, where 0 + 1 reaches the count of 1, no
    // request is made.
    ahead_ = {};
    if (!loader_ || page_number_ + 1 >= document_pages_) return;
    ahead_.path = path_;
    ahead_.number = page_number_ + 1;
    ahead_.ticket = loader_->ahead(path_, ahead_.number);
}

void ViewController::load_on_thread(std::function<void()> wake) {
    stop_loader();
    wake_ = wake;
    loader_ = std::make_unique<PageLoader>(wake);
    loader_->hold(loads_held_);
    thumbnails_ = std::make_unique<ThumbnailMaker>(std::move(wake), ThumbnailStrip::thumbnail_size);
    thumbnails_->hold(loads_held_);
    if (has_page()) {
        thumbnails_->open(path_);
        ask_for_thumbnails();
    }
}

void ViewController::stop_loader() {
    // A save under way ends first: it wakes the window the loader's owner is about to let go of.
    saver_.wait();
    wake_ = nullptr;
    loader_.reset();
    thumbnails_.reset();
    if (pending_.active) ++revision_;
    pending_ = {};
    ahead_ = {};
}

void ViewController::collect_loads() {
    finish_save();
    if (!loader_) return;
    for (LoadedPage& loaded : loader_->take_finished()) {
        if (pending_.active && loaded.request.ticket == pending_.ticket) {
            const PendingLoad done = pending_;
            pending_ = {};
            if (loaded.status != status_ok)
                report_failure(done, loaded.status, loaded.failure);
            else if (done.opening)
                show_opened(done.path, *loaded.page);
            else
                show_page(done.number, *loaded.page);
        } else if (loaded.request.ticket == ahead_.ticket && loaded.status == status_ok) {
            ahead_.page = std::move(loaded.page);
        } else if (loaded.request.ticket == ahead_.ticket) {
            ahead_.failed = true;
            ahead_.status = loaded.status;
            ahead_.failure = loaded.failure;
        }
        // Anything else was asked for and given up since: it goes here.
    }
    collect_thumbnails();
}

void ViewController::settle() {
    saver_.wait();
    finish_save();
    if (!loader_) return;
    // Showing a finished page asks for the next one ahead, which the loader may finish before busy() is
    // asked; busy() counts finished pages not yet taken, so that one is taken on the next round.
    do {
        loader_->wait_until_idle();
        thumbnails_->wait_until_idle();
        collect_loads();
    } while (!loads_held_ && (loader_->busy() || thumbnails_->busy()));
}

void ViewController::hold_loads(bool held) {
    loads_held_ = held;
    if (loader_) loader_->hold(held);
    if (thumbnails_) thumbnails_->hold(held);
}

int ViewController::save(const std::string& path) {
    // A TIFF of a document of several pages, and any PDF, is the whole document, with every page the user
    // edited (a PDF holds the edits, but the pages' own file is still unchanged); any other save is of the page
    // shown, on a thread of its own where there is a loader thread.
    const bool pdf = vchost::names_pdf(path);
    const bool whole = pdf || saves_whole_document(path, document_pages_);
    if (!whole && loader_ && wake_) {
        start_save(path);
        return status_ok;
    }
    int status = status_ok;
    if (whole) {
        std::map<UINT, Vellumcrafting::CVellumcraft> edited = edited_pages_;
        if (page_edited_) edited[page_number_] = page_;
        // Runs of pages the user left alone go in as the file holds them, into a PDF as into a TIFF.
        status = save_document(path_, document_pages_, edited, path,
                               pdf ? Vellumcrafting::CDocumentWriter::document_format_pdf
                                   : Vellumcrafting::CDocumentWriter::document_format_tiff);
        if (status == status_ok && !pdf) take_saved_document(path);
    } else {
        status = vchost::save_page(page_, path);
    }
    if (status == status_ok && !pdf) page_edited_ = false;
    message_ = save_message(path, status, vctool::failure_behind(status));
    return status;
}

std::string ViewController::save_message(const std::string& path, int status,
                                         const Vellumcrafting::failure_detail& failure) {
    return status == status_ok ? "Saved " + base_name(path)
                               : "Could not save " + base_name(path) + ": " + vctool::failure_message(status, failure);
}

void ViewController::resize(int width, int height) {
    // The rectangle starts at 0, 0, which lets the rest of the code read right and bottom as width
    // and height. Negative sizes become an empty area.
    client_ = {0, 0, std::max(0, width), std::max(0, height)};
    if (fitting_) zoom_ = fit_zoom();
    lay_out();
}

// A layout at the chosen zoom in the client area, the scroll position brought back into range, and the
// template shown again, since every layout resets it.
void ViewController::lay_out() {
    page_.display_zoom_set(zoom_);
    page_.device_rect_set(client_);
    // Comes last, since the scroll range is worked out from the rectangle this layout leaves in
    // the page.
    keep_in_range();
}

void ViewController::keep_in_range() {
    // SB_HORZ is 0 and SB_VERT is 1, so the loop visits both bars. Sending a bar its own position
    // again with the new limit is what clamps it: 500 with a limit of 300 becomes 300.
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        INT position = 0;
        page_.get_scroll_pos(bar, position);
        set_position(bar, position, scroll_bar_limit(bar));
    }
    view_changed();
}

// After every layout and every scroll: the template is held in device coordinates as of the scroll
// position when it was set, so it is set again. Without one, nothing is shaded (shade() is transparent).
void ViewController::view_changed() {
    if (template_.set) page_.set_template_rect(template_.rect);
    ++revision_;
}

UINT ViewController::scroll_bar_limit(int bar) const {
    RECT laid_out{};
    page_.device_rect_get(laid_out);
    // The page is drawn from left to right inclusive: it covers right - left + 1 device columns (rows alike).
    const long long extent = bar == SB_HORZ ? static_cast<long long>(laid_out.right) - laid_out.left + 1
                                            : static_cast<long long>(laid_out.bottom) - laid_out.top + 1;
    const long long area = bar == SB_HORZ ? client_.right : client_.bottom;
    return extent > area ? static_cast<UINT>(extent - area) : 0u;
}

ScrollBar ViewController::scroll_bar(int bar) const {
    INT position = 0;
    page_.get_scroll_pos(bar, position);
    // The area serves as the bar's page size, so for a page larger than the area, limit plus page
    // is the full extent, as thumb_of() expects.
    return {static_cast<UINT>(position), static_cast<UINT>(bar == SB_HORZ ? client_.right : client_.bottom),
            scroll_bar_limit(bar)};
}

// Moves one axis to `position` through a thumb-track request, which also clamps it to 0 .. limit.
void ViewController::set_position(int bar, LONG position, UINT limit) {
    UINT track = static_cast<UINT>(position);
    page_.display_scroll_image(bar, SB_THUMBTRACK, track, limit);
}

void ViewController::scroll(int bar, UINT request, UINT track) {
    forget_message();
    if (bar != SB_HORZ && bar != SB_VERT) return;
    const UINT limit = scroll_bar_limit(bar);
    UINT position = track;
    // The library's line is one pixel; the viewer's line is line_pixels of them.
    const int repeats = request == SB_LINEUP || request == SB_LINEDOWN ? line_pixels : 1;
    // Sideways lines are repeated too, because SB_LINELEFT and SB_LINERIGHT have the values of
    // SB_LINEUP and SB_LINEDOWN.
    for (int i = 0; i < repeats; ++i) page_.display_scroll_image(bar, request, position, limit);
    view_changed();
}

void ViewController::scroll_pixels(int bar, int pixels) {
    INT position = 0;
    page_.get_scroll_pos(bar, position);
    set_position(bar, static_cast<LONG>(clamp_long(position, 0, 0x7fffffff) + static_cast<long long>(pixels)),
                 scroll_bar_limit(bar));
    view_changed();
}

void ViewController::wheel(POINT cursor, int delta, Modifiers modifiers) {
    forget_message();
    wheel_rest_ += delta;
    // Parts of a notch add up until they make a whole one. Division rounds towards zero and the
    // rest keeps its sign, so this works the same in both directions: two halves give one notch,
    // and a half up followed by a half down gives none.
    const int notches = wheel_rest_ / wheel_notch;
    wheel_rest_ -= notches * wheel_notch;
    if (notches == 0) return;
    if (modifiers.control) {
        UINT zoom = zoom_;
        // Each notch is one zoom step, so three notches in from 100 pass 125 and 150 and end at
        // 200.
        for (int i = 0; i < std::abs(notches); ++i) zoom = next_zoom(zoom, notches > 0);
        zoom_around(zoom, cursor);
    } else {
        // Turning the wheel up is positive but leads towards the top, where positions are smaller;
        // hence the minus.
        scroll_pixels(modifiers.shift ? SB_HORZ : SB_VERT, -notches * wheel_lines * line_pixels);
    }
}

void ViewController::wheel_sideways(int delta) {
    forget_message();
    wheel_rest_ += delta;
    const int notches = wheel_rest_ / wheel_notch;
    wheel_rest_ -= notches * wheel_notch;
    if (notches != 0) scroll_pixels(SB_HORZ, notches * wheel_lines * line_pixels);
}

UINT ViewController::fit_zoom() const {
    if (!has_page() || client_.right <= 0 || client_.bottom <= 0) return 100;
    LONG width = 0, height = 0;
    WORD bits = 0;
    page_.image_dimensions_get(width, height, bits);
    // A small page fits at 100 % unless the user asked for it to be enlarged; fitting the width leaves the
    // height free.
    const UINT most = fit_enlarges_ ? largest_zoom() : std::min(100u, largest_zoom());
    return fitting_zoom(width, fit_width_ ? 1 : height, client_.right, client_.bottom, most);
}

void ViewController::zoom_to_fit() {
    fitting_ = true;
    fit_width_ = false;
    fit_enlarges_ = false;
    zoom_ = fit_zoom();
    lay_out();
}

void ViewController::zoom_to_actual() { zoom_around(100, centre()); }
void ViewController::zoom_in() { zoom_around(next_zoom(zoom_, true), centre()); }
void ViewController::zoom_out() { zoom_around(next_zoom(zoom_, false), centre()); }

// Changes the zoom while the page pixel under the anchor stays put. It notes what lies there, lays
// out at the new zoom, scrolls until the page's own mapping puts the same pixel there, and lastly
// brings the scroll back into range.
void ViewController::zoom_around(UINT zoom, POINT anchor) {
    zoom = std::max(1u, std::min(zoom, largest_zoom()));
    // Where the anchor lies on the page, in page pixels with their fraction, before the zoom.
    POINT under = anchor;
    page_.display_device_to_image(under);
    RECT before{};
    page_.device_rect_get(before);
    INT scroll[2] = {0, 0};
    page_.get_scroll_pos(SB_HORZ, scroll[0]);
    page_.get_scroll_pos(SB_VERT, scroll[1]);
    // Must be worked out while zoom_ is still the old one. With the layout's left edge at 0, an
    // anchor at 100 and a scroll of 50 at zoom 200, the point is page pixel 75.0; at zoom 400 the
    // loop below then starts from 300 - 100 = 200.
    const double on_page[2] = {(static_cast<double>(anchor.x) + scroll[0] - before.left) * 100.0 / zoom_,
                               (static_cast<double>(anchor.y) + scroll[1] - before.top) * 100.0 / zoom_};

    fitting_ = false;
    zoom_ = zoom;
    // Not lay_out(), which would also clamp the scroll and raise revision_ before the anchor is
    // back in its place.
    page_.display_zoom_set(zoom_);
    page_.device_rect_set(client_);
    RECT after{};
    page_.device_rect_get(after);
    const LONG origin[2] = {after.left, after.top};
    const LONG at[2] = {anchor.x, anchor.y};
    const LONG wanted[2] = {under.x, under.y};
    for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
        // The same fraction of the same pixel under the anchor; then the library's own mapping decides,
        // a step at a time, so that its truncation cannot leave the neighbouring pixel there.
        LONG position = static_cast<LONG>(on_page[bar] * zoom_ / 100.0) + origin[bar] - at[bar];
        for (int step = 0; step < 3; ++step) {
            // The huge limit keeps the real range from stopping the search, so that a mismatch
            // here comes from rounding alone.
            set_position(bar, position, 0x7fffffffu);
            POINT probe = anchor;
            page_.display_device_to_image(probe);
            const LONG got = bar == SB_HORZ ? probe.x : probe.y;
            if (got == wanted[bar]) break;
            // A larger scroll position brings a later page pixel under the anchor, so the position
            // moves towards the wanted one.
            position += got < wanted[bar] ? 1 : -1;
        }
    }
    // Near the page's edge this may move the anchored pixel after all: a position of 200 with a
    // limit of 150 ends at 150.
    keep_in_range();
}

void ViewController::press(MouseButton button, POINT at) {
    forget_message();
    if (!has_page()) return;
    // Set once a page is known to be there, so that a drag over an empty view does nothing in
    // move().
    dragging_ = button;
    drag_from_ = at;
    if (button == MouseButton::right) {
        INT x = 0, y = 0;
        page_.get_scroll_pos(SB_HORZ, x);
        page_.get_scroll_pos(SB_VERT, y);
        // Panning is measured from the scroll at the press, not from the last move, so clamping at
        // an edge does not add up over the drag.
        pan_scroll_ = {x, y};
    }
}

// The template spanned by the drag, in page pixels, half-open and clipped to the page.
RECT ViewController::dragged_template(POINT to) const {
    POINT a = drag_from_, b = to;
    page_.display_device_to_image(a);
    page_.display_device_to_image(b);
    LONG width = 0, height = 0;
    WORD bits = 0;
    page_.image_dimensions_get(width, height, bits);
    // The ends are sorted, so a drag may go in any direction, and the + 1 takes in the last pixel:
    // from 10 to 14 gives 10 to 15, and a click in place gives one pixel. Clamping leaves an empty
    // rectangle when the drag lies wholly beside the page.
    return {clamp_long(std::min(a.x, b.x), 0, width), clamp_long(std::min(a.y, b.y), 0, height),
            clamp_long(std::max(a.x, b.x) + 1, 0, width), clamp_long(std::max(a.y, b.y) + 1, 0, height)};
}

void ViewController::move(POINT at) {
    // Noted without a drag as well, for the pixel shown in the status line; revision_ stays, since
    // the picture is the same.
    cursor_ = at;
    cursor_inside_ = at.x >= 0 && at.y >= 0 && at.x < client_.right && at.y < client_.bottom;
    if (dragging_ == MouseButton::left) {
        template_ = {true, dragged_template(at)};
        view_changed();
    } else if (dragging_ == MouseButton::right) {
        // The page follows the cursor: a drag of 30 to the right takes a scroll of 100 down to 70.
        set_position(SB_HORZ, pan_scroll_.x - (at.x - drag_from_.x), scroll_bar_limit(SB_HORZ));
        set_position(SB_VERT, pan_scroll_.y - (at.y - drag_from_.y), scroll_bar_limit(SB_VERT));
        view_changed();
    }
}

void ViewController::release(POINT at) {
    // The release point counts as the last move of the drag, so it has to be handled before
    // dragging_ is cleared.
    move(at);
    dragging_ = MouseButton::none;
}

void ViewController::clear_template() {
    template_ = {};
    // The new layout drops the template from the page, and with template_ empty view_changed()
    // does not set it again.
    lay_out();
}

// A turn makes a new page at zoom 100 with no scroll; the view keeps the user's zoom (or keeps fitting),
// and the template turns with the page.
void ViewController::turn(UINT quarter_turns) {
    LONG width = 0, height = 0;
    WORD bits = 0;
    page_.image_dimensions_get(width, height, bits);
    // Turned in a copy (sharing the block until the turn gives it one of its own): a turn that fails part way
    // lets go of the object's page, and the page shown must stay.
    Vellumcrafting::CVellumcraft turned = page_;
    const int status = turned.rotate_multiple_90(quarter_turns);
    if (status != status_ok) {
        message_ =
            std::string("Could not turn the page: ") + vctool::failure_message(status, vctool::failure_behind(status));
        return;
    }
    page_ = turned;
    page_shown_changed();
    ask_for_thumbnails();
    if (template_.set) {
        const RECT r = template_.rect;
        template_.rect = quarter_turns == 1 ? RECT{height - r.bottom, r.left, height - r.top, r.right}
                                            : RECT{r.top, width - r.right, r.bottom, width - r.left};
    }
    if (fitting_) zoom_ = fit_zoom();
    zoom_ = std::min(zoom_, largest_zoom());
    lay_out();
}

void ViewController::turn_right() { turn(1); }
// Three quarter turns to the right make one to the left.
void ViewController::turn_left() { turn(3); }

void ViewController::invert() {
    // The inversion writes into the block that copies share: none may be read by the thumbnail thread meanwhile.
    if (thumbnails_) thumbnails_->let_go_of_held_pages();
    const int status = page_.IP_contrast_invert();
    if (status == status_ok)
        page_shown_changed();
    else
        message_ = std::string("Could not invert the page: ") +
                   vctool::failure_message(status, vctool::failure_behind(status));
    ask_for_thumbnails();
    lay_out();
}

Command ViewController::key(Key key, Modifiers modifiers) {
    if (key_while_typing(key)) return Command::none;
    const Command command = command_for(key, modifiers);
    run(command);
    const bool front_ends_own = command == Command::save || command == Command::save_pdf || command == Command::quit ||
                                command == Command::full_screen;
    return front_ends_own ? command : Command::none;
}

void ViewController::run(Command command) {
    forget_message();
    const bool needs_no_page = command == Command::none || command == Command::open || command == Command::save ||
                               command == Command::save_pdf || command == Command::quit;
    // With no page there is nothing to zoom, turn or scroll; the status line already says how to open one.
    if (run_reading(command)) return;
    if (!has_page() && !needs_no_page) return;
    if (hold_edit(command)) return;
    switch (command) {
        case Command::zoom_fit:
            zoom_to_fit();
            break;
        case Command::zoom_actual:
            zoom_to_actual();
            break;
        case Command::zoom_in:
            zoom_in();
            break;
        case Command::zoom_out:
            zoom_out();
            break;
        case Command::turn_left:
            turn_left();
            break;
        case Command::turn_right:
            turn_right();
            break;
        case Command::invert:
            invert();
            break;
        case Command::clear_template:
            clear_template();
            break;
        case Command::line_up:
            scroll(SB_VERT, SB_LINEUP);
            break;
        case Command::line_down:
            scroll(SB_VERT, SB_LINEDOWN);
            break;
        case Command::line_left:
            scroll(SB_HORZ, SB_LINELEFT);
            break;
        case Command::line_right:
            scroll(SB_HORZ, SB_LINERIGHT);
            break;
        case Command::page_up:
            scroll(SB_VERT, SB_PAGEUP);
            break;
        case Command::page_down:
            scroll(SB_VERT, SB_PAGEDOWN);
            break;
        case Command::top:
            scroll(SB_VERT, SB_TOP);
            break;
        case Command::bottom:
            scroll(SB_VERT, SB_BOTTOM);
            break;
        case Command::next_page:
            go_to_page(target_page() + 1);
            break;
        case Command::previous_page:
            if (target_page() > 0) go_to_page(target_page() - 1);
            break;
        case Command::toggle_strip:
            strip_.toggle();
            ask_for_thumbnails();
            ++revision_;
            break;
        default:
            break;
    }
}

int ViewController::paint(HDC dc) const { return page_.display_image(dc, background, Gdiplus::Color(shade())); }

std::string ViewController::title() const {
    return has_page() ? base_name(path_) + " - Vellumcraft viewer" : std::string("Vellumcraft viewer");
}

std::string ViewController::status_line() const {
    const std::string loading = !pending_.active   ? std::string()
                                : pending_.opening ? "Loading " + base_name(pending_.path) + "..."
                                                   : "Loading page " + std::to_string(pending_.number + 1) + " of " +
                                                         base_name(pending_.path) + "...";
    // Without a page, a load under way comes first, then a message such as a failed open, then the
    // host's hint.
    if (!has_page()) {
        if (!loading.empty()) return loading;
        return message_.empty() ? empty_hint_ : message_;
    }
    LONG width = 0, height = 0, dpi_x = 0, dpi_y = 0;
    WORD bits = 0;
    page_.image_dimensions_get(width, height, bits);
    page_.image_resolution_get(dpi_x, dpi_y);
    char line[256];
    char pages_text[64];
    if (document_pages_ > 1)
        std::snprintf(pages_text, sizeof pages_text, "page %u of %u%s", page_number_ + 1, document_pages_,
                      page_edited_ ? ", edited" : "");
    else
        std::snprintf(pages_text, sizeof pages_text, "%u page%s", document_pages_, page_edited_ ? ", edited" : "");
    // A very long file name is cut off at the buffer's size, and the end of the line with it;
    // message and loading text are joined as strings and stay whole.
    std::snprintf(line, sizeof line, "%s  |  %ld x %ld  |  %u bpp  |  %ld x %ld dpi  |  %s  |  %u%%",
                  base_name(path_).c_str(), static_cast<long>(width), static_cast<long>(height),
                  static_cast<unsigned>(bits), static_cast<long>(dpi_x), static_cast<long>(dpi_y), pages_text, zoom_);
    std::string status = message_.empty() ? line : message_ + "  |  " + line;
    if (!loading.empty()) status = loading + "  |  " + status;
    if (cursor_inside_) {
        POINT at = cursor_;
        page_.display_device_to_image(at);
        // The cursor may be inside the area and yet beside a page smaller than it; no pixel is
        // shown then. Pixels count from 0, unlike the page numbers above.
        if (at.x >= 0 && at.y >= 0 && at.x < width && at.y < height) {
            // The buffer can be used again, since status already holds its earlier text.
            std::snprintf(line, sizeof line, "  |  pixel %ld, %ld", static_cast<long>(at.x), static_cast<long>(at.y));
            status += line;
        }
    }
    return status;
}

}  // namespace vcview
