/*
 * Runs one save at a time on a thread of its own, which leaves its result under mutex_ for
 * take_finished() to hand out once. The thread stays joinable after its work is done, so wait()
 * has to join it: from start(), from the destructor or from the caller.
 */
#include "page_saver.h"

#include "page_file.h"

namespace vcview {

PageSaver::~PageSaver() { wait(); }

void PageSaver::start(const Vellumcrafting::CVellumcraft& page, const std::string& path, std::function<void()> wake) {
    // Assigning to thread_ while it is still joinable would terminate the program, so the earlier
    // thread is joined first.
    wait();
    {
        std::lock_guard<std::mutex> guard(mutex_);
        running_ = true;
        finished_ = false;
        result_ = SaveResult{};
        result_.path = path;
    }
    thread_ = std::thread([this, page, path, wake = std::move(wake)] {
        // GDI+ stays started for the save whatever the window does meanwhile.
        const Vellumcrafting::CGdiPlusInit gdiplus;
        SaveResult done;
        done.path = path;
        done.status = vchost::save_page(page, path);
        if (done.status != Vellumcrafting::status_ok) Vellumcrafting::last_failure_get(done.failure);
        {
            std::lock_guard<std::mutex> guard(mutex_);
            result_ = done;
            running_ = false;
            finished_ = true;
        }
        if (wake) wake();
    });
}

bool PageSaver::busy() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return running_;
}

bool PageSaver::take_finished(SaveResult& result) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!finished_) return false;
    finished_ = false;
    result = result_;
    return true;
}

void PageSaver::wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace vcview
