// The viewer's thumbnail strip: it follows the page shown, asks the thumbnail thread for what comes into view,
// and shows a page the user clicks.
#include "view_controller.h"

namespace vcview {

void ViewController::strip_resize(int height) {
    strip_.set_height(height);
    ask_for_thumbnails();
    ++revision_;
}

void ViewController::strip_press(POINT at) {
    forget_message();
    if (!has_page() || !strip_.shown()) return;
    if (const std::optional<UINT> page = strip_.page_at(at)) go_to_page(*page);
}

void ViewController::strip_wheel(int delta) {
    strip_wheel_rest_ += delta;
    const int notches = strip_wheel_rest_ / wheel_notch;
    strip_wheel_rest_ -= notches * wheel_notch;
    if (notches == 0 || !strip_.shown()) return;
    strip_.scroll_by(-notches * wheel_lines * line_pixels);
    ask_for_thumbnails();
    ++revision_;
}

// After an open (a new document) or another page of the same one.
void ViewController::strip_follows_page() {
    strip_.set_current(page_number_);
    ask_for_thumbnails();
}

// The thumbnail thread makes what the strip wants now, in its order; a hidden strip wants nothing.
void ViewController::ask_for_thumbnails() {
    if (!thumbnails_) return;
    thumbnails_->make(strip_.shown() ? strip_.wanted() : std::vector<UINT>());
}

void ViewController::collect_thumbnails() {
    if (!thumbnails_) return;
    std::vector<MadeThumbnail> made = thumbnails_->take_finished();
    for (MadeThumbnail& thumbnail : made)
        strip_.deliver(thumbnail.page, thumbnail.status, std::move(thumbnail.thumbnail));
    if (!made.empty()) ++revision_;
}

}  // namespace vcview
