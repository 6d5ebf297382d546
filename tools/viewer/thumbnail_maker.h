// The viewer's thumbnail thread: the pages of the open document are taken in small, upright and fitted into
// the strip's square while they load (the library's load for a target size, which shrinks while decoding
// where the format can), off the window's thread. As with the page loader, `wake` runs on this thread and
// only posts a message to the window's event loop; the thumbnails are then taken on the window's thread.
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

struct MadeThumbnail {
    UINT page = 0;
    int status = Vellumcrafting::status_ok;
    std::unique_ptr<Vellumcrafting::CVellumcraft> thumbnail;  // null on a failure
};

class ThumbnailMaker {
public:
    // How a page is taken in: into the object, page `number` of the file at `path`; the library's status.
    using Load = std::function<int(Vellumcrafting::CVellumcraft& into, const std::string& path, UINT number)>;

    // Thumbnails fitted into size x size, upright.
    ThumbnailMaker(std::function<void()> wake, UINT size);
    // With a load of the caller's (the tests'), in place of the library's fitted load.
    ThumbnailMaker(std::function<void()> wake, Load load);
    // Lets the thumbnail being made finish, throws it away, and ends the thread.
    ~ThumbnailMaker();
    ThumbnailMaker(const ThumbnailMaker&) = delete;
    ThumbnailMaker& operator=(const ThumbnailMaker&) = delete;

    // Another document: the pages waiting are dropped, and whatever is being made or finished for the one
    // before is never delivered.
    void open(const std::string& path);
    // The pages to make, in this order, in place of those still waiting; a page being made or finished and
    // not yet taken is not made again.
    void make(const std::vector<UINT>& pages);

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

    const std::function<void()> wake_;
    const Load load_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string path_;
    unsigned document_ = 0;  // counts the opens: tells a stale thumbnail from a wanted one
    std::deque<UINT> waiting_;
    std::optional<UINT> making_;
    unsigned making_document_ = 0;
    bool held_ = false;
    bool stopping_ = false;
    std::vector<MadeThumbnail> finished_;
    std::thread thread_;
};

}  // namespace vcview
