/*
 * Keeps the scroll offset of a column of page squares and the results made for them. A new height,
 * a new current page and a scroll all end in keep_in_range(), which bounds the offset and then
 * drops results far from the view. wanted() lists pages still to make, and deliver() takes a
 * result only while its version matches the page's. page_changed() raises that version, so a
 * result made from the earlier form is refused.
 */
#include "thumbnail_strip.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace vcview {

// The height and the user's toggle carry over from one document to the next.
void ThumbnailStrip::open(UINT pages) {
    pages_ = pages;
    current_ = 0;
    offset_ = 0;
    made_.clear();
    failed_.clear();
    versions_.clear();
}

void ThumbnailStrip::set_height(int height) {
    height_ = std::max(0, height);
    // Runs again for the same page, since a lower strip may have cut its square off.
    set_current(current_);
}

void ThumbnailStrip::set_current(UINT page) {
    current_ = pages_ == 0 ? 0 : std::min(page, pages_ - 1);
    const int top = spacing + static_cast<int>(current_) * pitch;
    // The square with its spacing above and below, or as much of it from its top as the strip's height holds.
    if (top + thumbnail_size + spacing > offset_ + height_) offset_ = top + thumbnail_size + spacing - height_;
    // Tested last so that the square's top wins when the strip is lower than 112 pixels.
    if (top - spacing < offset_) offset_ = top - spacing;
    keep_in_range();
}

void ThumbnailStrip::scroll_by(int pixels) {
    offset_ += pixels;
    keep_in_range();
}

void ThumbnailStrip::keep_in_range() {
    // Zero is the outer bound: three pages span 320 pixels, so a height of 400 gives -80, which
    // becomes 0.
    offset_ = std::max(0, std::min(offset_, extent() - height_));
    let_go_of_far_ones();
}

RECT ThumbnailStrip::square(UINT page) const {
    const int top = spacing + static_cast<int>(page) * pitch - offset_;
    return {spacing, top, spacing + thumbnail_size, top + thumbnail_size};
}

RECT ThumbnailStrip::picture(UINT page, LONG width, LONG height) const {
    const RECT box = square(page);
    const LONG w = std::min<LONG>(width, thumbnail_size), h = std::min<LONG>(height, thumbnail_size);
    const LONG left = box.left + (thumbnail_size - w) / 2, top = box.top + (thumbnail_size - h) / 2;
    return {left, top, left + w, top + h};
}

std::optional<UINT> ThumbnailStrip::page_at(POINT at) const {
    // Each page owns 104 pixels, 4 of them above its square: unscrolled, y 107 is page 0 and y 108
    // page 1. A negative value is refused below, as division would round it to page 0.
    const int along = at.y + offset_ - spacing / 2;
    if (at.x < 0 || at.x >= width || at.y < 0 || at.y >= height_ || along < 0) return std::nullopt;
    const UINT page = static_cast<UINT>(along / pitch);
    if (page >= pages_) return std::nullopt;
    return page;
}

UINT ThumbnailStrip::first_visible() const {
    // The first square whose bottom lies below the strip's top.
    const int hidden = offset_ - spacing - thumbnail_size;
    // At offset 104 hidden is 0 and page 0 is just out of view, giving 1. Negative values need
    // their own case because -1 / 104 + 1 would also give 1.
    return std::min(pages_, hidden < 0 ? 0u : static_cast<UINT>(hidden / pitch + 1));
}

UINT ThumbnailStrip::last_visible() const {
    // Past the last square whose top lies above the strip's bottom.
    const int reach = offset_ + height_ - spacing;
    // Rounds up to count a partly shown square: height 400 unscrolled gives (392 + 103) / 104 = 4,
    // pages 0 to 3.
    return std::min(pages_, reach <= 0 ? 0u : static_cast<UINT>((reach + pitch - 1) / pitch));
}

std::vector<UINT> ThumbnailStrip::wanted() const {
    const UINT first = first_visible(), last = last_visible();
    if (first >= last) return {};
    const UINT from = first > made_beyond_view ? first - made_beyond_view : 0;
    const UINT to = std::min(pages_, last + made_beyond_view);
    const UINT anchor = current_ >= first && current_ < last ? current_ : first;
    const auto distance = [](UINT a, UINT b) { return a > b ? a - b : b - a; };
    std::vector<UINT> pages;
    for (UINT page = from; page < to; ++page)
        if (state(page) == State::waiting) pages.push_back(page);
    // Visible ones first (no distance beyond the view), each group nearest the anchor first.
    const auto order = [&](UINT page) {
        const UINT beyond = page < first ? first - page : page >= last ? page - last + 1 : 0;
        // With pages 10 to 13 in view and 11 current, the order is 11, 10, 12, 13, 9, 14, 8, 15;
        // the page number settles ties.
        return std::make_tuple(beyond, distance(page, anchor), page);
    };
    std::sort(pages.begin(), pages.end(), [&](UINT a, UINT b) { return order(a) < order(b); });
    return pages;
}

ThumbnailStrip::State ThumbnailStrip::state(UINT page) const {
    const auto found = made_.find(page);
    if (found != made_.end() && !found->second.of_earlier_form) return State::made;
    return failed_.count(page) ? State::failed : State::waiting;
}

const Vellumcrafting::CVellumcraft* ThumbnailStrip::thumbnail(UINT page) const {
    return state(page) == State::made ? shown_thumbnail(page) : nullptr;
}

const Vellumcrafting::CVellumcraft* ThumbnailStrip::shown_thumbnail(UINT page) const {
    const auto found = made_.find(page);
    return found == made_.end() ? nullptr : found->second.thumbnail.get();
}

void ThumbnailStrip::deliver(UINT page, int status, std::unique_ptr<Vellumcrafting::CVellumcraft> thumbnail,
                             unsigned version) {
    // A refused result leaves the page's state as it was, so a waiting page is listed by wanted()
    // again once near the view.
    if (page >= pages_ || !kept(page) || version != this->version(page)) return;
    if (status == Vellumcrafting::status_ok && thumbnail && thumbnail->image_is_valid()) {
        made_[page] = {std::move(thumbnail), false};
        failed_.erase(page);
    } else {
        // No picture of an earlier form stays in its place.
        made_.erase(page);
        // Keeps wanted() from listing the page again until it changes or its failure is dropped
        // far from the view.
        failed_.insert(page);
    }
}

void ThumbnailStrip::page_changed(UINT page) {
    if (page >= pages_) return;
    ++versions_[page];
    const auto found = made_.find(page);
    if (found != made_.end()) found->second.of_earlier_form = true;
    failed_.erase(page);
}

unsigned ThumbnailStrip::version(UINT page) const {
    const auto found = versions_.find(page);
    return found == versions_.end() ? 0u : found->second;
}

bool ThumbnailStrip::kept(UINT page) const {
    const UINT first = first_visible(), last = last_visible();
    // Added on the left because first - kept_beyond_view would wrap around for pages near the
    // start.
    return page + kept_beyond_view >= first && page < last + kept_beyond_view;
}

void ThumbnailStrip::let_go_of_far_ones() {
    for (auto it = made_.begin(); it != made_.end();) it = kept(it->first) ? std::next(it) : made_.erase(it);
    for (auto it = failed_.begin(); it != failed_.end();) it = kept(*it) ? std::next(it) : failed_.erase(it);
}

}  // namespace vcview
