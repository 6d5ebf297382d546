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

// The thumbnail thread makes what the strip wants now, in its order, each page in the form the viewer holds it
// in; a hidden strip wants nothing.
void ViewController::ask_for_thumbnails() {
    if (!thumbnails_) return;
    std::vector<ThumbnailRequest> requests;
    if (strip_.shown())
        for (const UINT page : strip_.wanted()) requests.push_back({page, strip_.version(page), held_form(page)});
    thumbnails_->make(std::move(requests));
}

// A copy (sharing the block) of the page as the viewer holds it where that is not as the file holds it: the
// page shown since it was edited, or a page edited and left for another. Null: the file's page.
std::unique_ptr<Vellumcrafting::CVellumcraft> ViewController::held_form(UINT page) const {
    if (page == page_number_ && has_page() && !page_as_file_)
        return std::make_unique<Vellumcrafting::CVellumcraft>(page_);
    const auto edited = edited_pages_.find(page);
    if (edited == edited_pages_.end()) return nullptr;
    return std::make_unique<Vellumcrafting::CVellumcraft>(edited->second);
}

void ViewController::collect_thumbnails() {
    if (!thumbnails_) return;
    std::vector<MadeThumbnail> made = thumbnails_->take_finished();
    for (MadeThumbnail& thumbnail : made)
        strip_.deliver(thumbnail.page, thumbnail.status, std::move(thumbnail.thumbnail), thumbnail.version);
    if (!made.empty()) ++revision_;
}

}  // namespace vcview
