// The viewer for reading: fitting the width, paging on with Space, going to a page, the folder's files, the
// line typed over the page, the help, full screen, and saving off the window's thread.
#include <algorithm>
#include <cstdlib>

#include "command_text.h"
#include "folder_files.h"
#include "path_names.h"
#include "view_controller.h"

namespace vcview {
namespace {

// Drops the last UTF-8 character.
void drop_last_character(std::string& text) {
    // Bytes of the form 10xxxxxx continue a character, so they are dropped until its first byte
    // has gone too. For "é", stored as C3 A9, A9 is dropped and the loop goes on, then C3 is
    // dropped and it stops.
    while (!text.empty()) {
        const unsigned char last = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((last & 0xc0u) != 0x80u) break;
    }
}

}  // namespace

// The two settings are made after zoom_to_fit(), which both fitting methods share as their start,
// and before fit_zoom() is asked for the zoom.
void ViewController::zoom_to_fit_width(bool enlarging) {
    zoom_to_fit();
    fit_width_ = true;
    fit_enlarges_ = enlarging;
    zoom_ = fit_zoom();
    lay_out();
}

void ViewController::zoom_to_fit_page(bool enlarging) {
    zoom_to_fit();
    fit_enlarges_ = enlarging;
    zoom_ = fit_zoom();
    lay_out();
}

// Answers whether the command was dealt with here. Commands that need a page still answer true
// without one, so they count as handled though nothing happens.
bool ViewController::run_reading(Command command) {
    const bool page = has_page();
    switch (command) {
        case Command::help:
            help_shown_ = !help_shown_;
            ++revision_;
            return true;
        case Command::clear_template:
            // With no help to close, the command is left to the caller.
            if (!help_shown_) return false;
            help_shown_ = false;
            ++revision_;
            return true;
        case Command::full_screen:
            full_screen_ = !full_screen_;
            ++revision_;
            return true;
        case Command::open:
            ask_to_open();
            return true;
        case Command::fit_enlarging:
            if (page) zoom_to_fit_page(true);
            return true;
        case Command::fit_width:
        case Command::fit_width_enlarging:
            if (page) zoom_to_fit_width(command == Command::fit_width_enlarging);
            return true;
        case Command::page_forward:
            if (page) page_forward();
            return true;
        case Command::page_back:
            if (page) page_back();
            return true;
        case Command::first_page:
            if (page) go_to_page(0);
            return true;
        case Command::last_page:
            // The count is unsigned: with 0 pages, subtracting 1 would wrap to a huge page number.
            if (page && document_pages_ > 0) go_to_page(document_pages_ - 1);
            return true;
        case Command::ask_page:
            if (page) {
                prompt_ = Prompt::page;
                typed_.clear();
                ++revision_;
            }
            return true;
        case Command::previous_file:
        case Command::next_file:
            if (!path_.empty()) open_neighbour(command == Command::next_file ? 1 : -1);
            return true;
        default:
            return false;
    }
}

// A key while a line is being typed or the help is shown: Enter, Esc and Backspace belong to the line, and
// every other key is swallowed until it ends; F1 and Esc close the help.
bool ViewController::key_while_typing(Key key) {
    if (prompt_ == Prompt::none) {
        if (help_shown_ && (key == Key::escape || key == Key::f1)) {
            help_shown_ = false;
            ++revision_;
            return true;
        }
        return false;
    }
    ++revision_;
    if (key == Key::backspace) {
        drop_last_character(typed_);
        return true;
    }
    if (key != Key::enter && key != Key::escape) return true;
    // The prompt is closed and its text copied before anything is opened, so the line is already
    // gone from overlay() when open() or go_to_page() runs. Esc and an empty line end here, with
    // the earlier message kept.
    const Prompt done = prompt_;
    const std::string typed = typed_;
    prompt_ = Prompt::none;
    typed_.clear();
    if (key == Key::escape || typed.empty()) return true;
    forget_message();
    if (done == Prompt::path) {
        open(typed);
    } else {
        // type_text() lets in at most nine digits, so the number is at most 999999999 and fits an
        // unsigned long of 32 bits. Pages are typed from 1 and counted from 0: "3" goes to page 2,
        // while "0" gets the message.
        const unsigned long number = std::strtoul(typed.c_str(), nullptr, 10);
        if (number >= 1 && number <= document_pages_)
            go_to_page(static_cast<UINT>(number - 1));
        else
            message_ = "There is no page " + typed + ": " + base_name(path_) + " has " +
                       std::to_string(document_pages_) + (document_pages_ == 1 ? " page" : " pages");
    }
    return true;
}

void ViewController::type_text(const std::string& text) {
    if (prompt_ == Prompt::none) return;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // A path takes any byte but the control characters. The comparison uses the unsigned byte
        // because the parts of a UTF-8 character beyond ASCII are 0x80 and up, which a signed char
        // would hold as negative numbers and so fail the test.
        if (prompt_ == Prompt::page ? (c >= '0' && c <= '9' && typed_.size() < 9) : byte >= 0x20 && byte != 0x7f)
            typed_ += c;
    }
    ++revision_;
}

std::vector<std::string> ViewController::overlay() const {
    if (prompt_ == Prompt::page)
        return {"Go to page (1 to " + std::to_string(document_pages_) + "), then Enter: " + typed_ + "_"};
    if (prompt_ == Prompt::path) return {"Open (type the path, then Enter; Esc gives up): " + typed_ + "_"};
    if (!help_shown_) return {};
    std::vector<std::string> lines{"Keys (F1 or Esc closes this help)", ""};
    for (const std::string& line : key_help_lines()) lines.push_back(line);
    return lines;
}

void ViewController::page_forward() {
    INT position = 0;
    page_.get_scroll_pos(SB_VERT, position);
    // A negative position is tested first, since the cast would turn it into a huge number that
    // looks like the end of the page. Only at the limit does the next step leave the page.
    if (position < 0 || static_cast<UINT>(position) < scroll_bar_limit(SB_VERT)) {
        scroll(SB_VERT, SB_PAGEDOWN);
        return;
    }
    // On the last page this does nothing: with 5 pages and target page 4, 5 < 5 is false.
    if (target_page() + 1 < document_pages_) go_to_page(target_page() + 1);
}

void ViewController::page_back() {
    INT position = 0;
    page_.get_scroll_pos(SB_VERT, position);
    if (position > 0) {
        scroll(SB_VERT, SB_PAGEUP);
        return;
    }
    if (target_page() == 0) return;
    // Set before the call, so that arrive() finds it whenever the page is shown, and taken back if
    // the page was refused, or a later page would start at its bottom.
    arrive_at_bottom_ = true;
    if (go_to_page(target_page() - 1) != Vellumcrafting::status_ok) arrive_at_bottom_ = false;
}

// The page just shown, from its bottom when Shift+Space went back to it.
void ViewController::arrive() {
    if (!arrive_at_bottom_) return;
    arrive_at_bottom_ = false;
    UINT position = 0;
    page_.display_scroll_image(SB_VERT, SB_BOTTOM, position, scroll_bar_limit(SB_VERT));
    view_changed();
}

void ViewController::open_neighbour(int step) {
    const std::string next = neighbour_file(path_, step);
    if (next.empty()) {
        message_ = step > 0 ? "No image file follows " + base_name(path_) + " in its folder"
                            : "No image file comes before " + base_name(path_) + " in its folder";
        ++revision_;
        return;
    }
    open(next);
}

void ViewController::ask_to_open() {
    // A front end with a file dialog supplies open_asker_, and a cancelled dialog changes nothing.
    // Otherwise the path is typed, starting from the current file's folder: "/scans/a.tif" puts
    // "/scans/" on the line.
    if (open_asker_) {
        const std::optional<std::string> chosen = open_asker_();
        if (chosen && !chosen->empty()) open(*chosen);
        return;
    }
    prompt_ = Prompt::path;
    typed_ = folder_of(path_);
    ++revision_;
}

void ViewController::start_save(const std::string& path) {
    // saving_ stays true until finish_save() has taken the result, so the saver is never started
    // over a result not yet taken.
    if (saving_) {
        message_ = "Still saving: " + base_name(path) + " can be saved once that is done";
        ++revision_;
        return;
    }
    saving_ = true;
    message_ = "Saving " + base_name(path) + "...";
    ++revision_;
    // The copy is made here, on the window's thread, and shares the page's block.
    saver_.start(page_, path, wake_);
}

void ViewController::finish_save() {
    SaveResult result;
    // Without a finished result this returns with saving_ unchanged, so an early call does no
    // harm.
    if (!saver_.take_finished(result)) return;
    saver_.wait();
    // Both flags are settled before the held edits run: hold_edit() would queue them again while
    // saving_ is true, and a change made by them is not in the file just written. After a failed
    // save page_edited_ keeps its value.
    saving_ = false;
    // Edits were held, so the page is the one saved.
    if (result.status == Vellumcrafting::status_ok) page_edited_ = false;
    message_ = save_message(result.path, result.status, result.failure);
    ++revision_;
    // The list is taken out and emptied first, so each edit runs once, in the order it was asked
    // for.
    const std::vector<Command> held = std::move(held_edits_);
    held_edits_.clear();
    for (const Command edit : held) {
        if (edit == Command::turn_left) turn_left();
        if (edit == Command::turn_right) turn_right();
        if (edit == Command::invert) invert();
    }
}

// Turns and inversions wait while the page is being saved: the saving thread reads the block they change.
bool ViewController::hold_edit(Command command) {
    if (!saving_ || (command != Command::turn_left && command != Command::turn_right && command != Command::invert))
        return false;
    held_edits_.push_back(command);
    message_ = "Saving: the edit follows once the page is saved";
    ++revision_;
    return true;
}

}  // namespace vcview
