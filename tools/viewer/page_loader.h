// The viewer's loader thread: pages are decoded here, off the window's thread, so that the window keeps
// painting and answering input while a large page loads. The window's thread asks for a page and hears back
// through `wake`, called on the loader's thread, which only posts a message to the window's event loop; the
// finished pages are then taken on the window's thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Vellumcraft.h"

namespace vcview {

struct PageRequest {
    std::string path;
    UINT number = 0;       // the page, from 0
    bool opening = false;  // the file's first page as an open loads it (load_file)
    unsigned ticket = 0;   // set by the loader: tells the answers apart
};

struct LoadedPage {
    PageRequest request;
    int status = Vellumcrafting::status_ok;
    // What GDI+ and the system said behind a failure, taken on the loader's thread.
    Vellumcrafting::failure_detail failure;
    // The loader's own object, handed over whole; nothing else holds its block.
    std::unique_ptr<Vellumcrafting::CVellumcraft> page;
};

class PageLoader {
public:
    explicit PageLoader(std::function<void()> wake);
    // Lets the page being decoded finish, throws it away, and ends the thread.
    ~PageLoader();
    PageLoader(const PageLoader&) = delete;
    PageLoader& operator=(const PageLoader&) = delete;

    // Asks for a page the user wants; it goes before every page asked for ahead, and replaces a wanted page
    // that has not started yet (that one is answered never). Answers the request's ticket.
    unsigned want(const std::string& path, UINT number, bool opening);
    // Asks for a page the user will probably want next; it is decoded when nothing wanted waits, and replaces
    // a page ahead that has not started yet.
    unsigned ahead(const std::string& path, UINT number);

    // The pages finished since the last call, in the order they were finished.
    std::vector<LoadedPage> take_finished();
    // Whether a request is waiting, being decoded, or finished and not yet taken. Asked in one step, so
    // that a page finished just after the last take_finished() still counts.
    bool busy() const;
    // Waits until nothing is waiting or being decoded.
    void wait_until_idle();
    // For the tests: while held, no decoding starts, so that input during a load can be shown for certain.
    void hold(bool held);

private:
    unsigned enqueue(const std::string& path, UINT number, bool opening, bool wanted);
    void serve();

    const std::function<void()> wake_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<PageRequest> waiting_;  // the wanted one first, if any, then the ones ahead
    bool wanted_waiting_ = false;
    bool decoding_ = false;
    bool held_ = false;
    bool stopping_ = false;
    unsigned next_ticket_ = 1;
    std::vector<LoadedPage> finished_;
    std::thread thread_;
};

}  // namespace vcview
