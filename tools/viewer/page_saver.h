// Saving off the window's thread: the window's thread hands over a copy of the page (which shares its block)
// and hears back through `wake`, as from the loader; it takes the result on its own thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "Vellumcraft.h"

namespace vcview {

struct SaveResult {
    std::string path;
    int status = Vellumcrafting::status_ok;
    Vellumcrafting::failure_detail failure;  // taken on the saving thread
};

class PageSaver {
public:
    PageSaver() = default;
    // Waits for a save under way: a file is never left half written by the viewer's end.
    ~PageSaver();
    PageSaver(const PageSaver&) = delete;
    PageSaver& operator=(const PageSaver&) = delete;

    // Saves `page` (the caller's copy, made on its thread) to `path` on a thread of its own, then calls `wake`
    // there. One save at a time: the caller starts the next once it has taken this one.
    void start(const Vellumcrafting::CVellumcraft& page, const std::string& path, std::function<void()> wake);
    bool busy() const;
    // The finished save, once; false while it runs or when none was started.
    bool take_finished(SaveResult& result);
    // Waits until the save under way has finished.
    void wait();

private:
    mutable std::mutex mutex_;
    bool running_ = false;
    bool finished_ = false;
    SaveResult result_;
    std::thread thread_;
};

}  // namespace vcview
