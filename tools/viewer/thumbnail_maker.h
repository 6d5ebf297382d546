// The viewer's thumbnail thread: the pages of the open document are taken in small, upright and fitted into
// the strip's square while they load (the library's load for a target size, which shrinks while decoding
// where the format can), off the window's thread; a page the viewer holds edited is fitted from a copy of it
// instead (fit_within, which gives the copy a block of its own). As with the page loader, `wake` runs on this
// thread and only posts a message to the window's event loop; the thumbnails are then taken on the window's
// thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Vellumcraft.h"

namespace vcview {

// A thumbnail to make: of the file's page, or of the page the viewer holds where it holds one edited.
struct ThumbnailRequest {
    UINT page = 0;
    unsigned version = 0;  // which form of the page it is for, handed back with the thumbnail
    // A copy of the page as the viewer holds it (sharing its block), or null to take the file's page in.
    std::unique_ptr<Vellumcrafting::CVellumcraft> held;
};

struct MadeThumbnail {
    UINT page = 0;
    unsigned version = 0;
    int status = Vellumcrafting::status_ok;
    std::unique_ptr<Vellumcrafting::CVellumcraft> thumbnail;  // null on a failure
};

class ThumbnailMaker {
public:
    // How a page is taken in: into the object, page `number` of the file at `path`; the library's status.
    using Load = std::function<int(Vellumcrafting::CVellumcraft& into, const std::string& path, UINT number)>;

    // Thumbnails fitted into size x size, upright.
    ThumbnailMaker(std::function<void()> wake, UINT size);
    // With a load of the caller's (the tests'), in place of the library's fitted load; held pages are still
    // fitted into size x size.
    ThumbnailMaker(std::function<void()> wake, UINT size, Load load);
    // Lets the thumbnail being made finish, throws it away, and ends the thread.
    ~ThumbnailMaker();
    ThumbnailMaker(const ThumbnailMaker&) = delete;
    ThumbnailMaker& operator=(const ThumbnailMaker&) = delete;

    // Another document: the pages waiting are dropped, and whatever is being made or finished for the one
    // before is never delivered.
    void open(const std::string& path);
    // The pages to make, in this order, in place of those still waiting; a page being made or finished and
    // not yet taken for the same version is not made again.
    void make(std::vector<ThumbnailRequest> requests);
    // Before the window's thread writes into a held page's block (an inversion, which changes every copy):
    // the held pages waiting are dropped, and the one being fitted, if any, is waited for, so that no copy
    // is read while it is written.
    void let_go_of_held_pages();

    // The thumbnails of the document opened last finished since the last call, in the order finished.
    std::vector<MadeThumbnail> take_finished();
    // Work waiting, being made, or finished and not yet taken.
    bool busy() const;
    // Waits until nothing is being made and nothing waits (or the maker is held).
    void wait_until_idle();
    // While held, no thumbnail is started.
    void hold(bool held);

private:
    void serve();
    bool under_way(UINT page, unsigned version) const;

    const std::function<void()> wake_;
    const UINT size_;
    const Load load_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string path_;
    unsigned document_ = 0;  // counts the opens: tells a stale thumbnail from a wanted one
    std::deque<ThumbnailRequest> waiting_;
    std::optional<UINT> making_;
    unsigned making_version_ = 0;
    unsigned making_document_ = 0;
    bool making_held_ = false;  // a held page is being fitted: its block is read on this thread
    bool held_ = false;
    bool stopping_ = false;
    std::vector<MadeThumbnail> finished_;
    std::thread thread_;
};

}  // namespace vcview
