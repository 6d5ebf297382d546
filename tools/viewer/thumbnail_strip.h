// The strip of page thumbnails beside a document's page, free of any window system: where each thumbnail lies,
// which one is under a point, how far the strip is scrolled, which page is current, and which thumbnails are
// made. Both viewers lay it out and hit-test it here; the thumbnails themselves are made by a ThumbnailMaker.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "Vellumcraft.h"

namespace vcview {

class ThumbnailStrip {
public:
    static constexpr int thumbnail_size = 96;  // the square a thumbnail is fitted into, in pixels
    static constexpr int spacing = 8;          // around each square
    static constexpr int width = thumbnail_size + 2 * spacing;
    static constexpr int pitch = thumbnail_size + spacing;  // from one square's top to the next one's
    // Thumbnails are made this many pages beyond the visible ones on either side, and kept up to
    // kept_beyond_view: what the strip holds is bounded, whatever the document's length.
    static constexpr UINT made_beyond_view = 8;
    static constexpr UINT kept_beyond_view = 48;

    enum class State { waiting, made, failed };

    // A document of `pages` pages: no thumbnails yet, scrolled to the top, its first page current.
    void open(UINT pages);
    // The strip's height in pixels, as the window lays it out.
    void set_height(int height);
    // The page shown; the strip scrolls as little as it must to keep its thumbnail in view.
    void set_current(UINT page);
    // Scrolls the strip by `pixels` (positive: down the document), within its extent.
    void scroll_by(int pixels);
    // The user's choice: the strip is shown for documents of more than one page while it is wanted.
    void toggle() { wanted_ = !wanted_; }
    bool shown() const { return wanted_ && pages_ > 1; }

    UINT pages() const { return pages_; }
    UINT current() const { return current_; }
    int height() const { return height_; }
    int offset() const { return offset_; }  // the strip's pixels scrolled above its top

    // The square of a page's thumbnail, in the strip's coordinates (scrolled; x from 0 to width).
    RECT square(UINT page) const;
    // Where a made thumbnail of `width` x `height` pixels is drawn: centred in its square.
    RECT picture(UINT page, LONG width, LONG height) const;
    // The page whose square, with half the spacing around it, lies under a point of the strip.
    std::optional<UINT> page_at(POINT at) const;
    // The pages whose squares are at least partly in view: first .. last - 1.
    UINT first_visible() const;
    UINT last_visible() const;
    // The pages still without a thumbnail, in the order to make them: the visible ones from the current page
    // outward, then those beyond the view, nearest first, up to made_beyond_view on either side.
    std::vector<UINT> wanted() const;

    // A page's state in its present form: a thumbnail made of an earlier form makes it waiting again.
    State state(UINT page) const;
    // The page's thumbnail once made, else null; valid until the next change of the strip.
    const Vellumcrafting::CVellumcraft* thumbnail(UINT page) const;
    // What the page's square shows: its thumbnail, or while it is made again the one of the form before.
    const Vellumcrafting::CVellumcraft* shown_thumbnail(UINT page) const;
    // A thumbnail made for the document open (a failure's status without one), of the page's form `version`;
    // one of another form, or far from the view, is let go.
    void deliver(UINT page, int status, std::unique_ptr<Vellumcrafting::CVellumcraft> thumbnail, unsigned version = 0);
    // The page the viewer holds changed (edited, or its edits let go of): it gets a new form, and its
    // thumbnail is to be made again.
    void page_changed(UINT page);
    // The page's form: 0 as the document was opened, counted up by each change.
    unsigned version(UINT page) const;
    // The thumbnails held.
    std::size_t held() const { return made_.size(); }

private:
    int extent() const { return static_cast<int>(pages_) * pitch + spacing; }
    void keep_in_range();
    bool kept(UINT page) const;
    void let_go_of_far_ones();

    UINT pages_ = 0;
    UINT current_ = 0;
    int height_ = 0;
    int offset_ = 0;
    bool wanted_ = true;
    struct Made {
        std::unique_ptr<Vellumcrafting::CVellumcraft> thumbnail;
        bool of_earlier_form = false;
    };
    std::map<UINT, Made> made_;
    std::set<UINT> failed_;
    // The forms of pages changed since the open: one entry a page the user edited, so it stays small.
    std::map<UINT, unsigned> versions_;
};

}  // namespace vcview
