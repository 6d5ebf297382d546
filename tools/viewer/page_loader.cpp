/*
 * Passes page requests from the window's thread to one decoding thread, and decoded pages back.
 * want() and ahead() both queue through enqueue(); serve() takes requests from the front of
 * waiting_ and appends its results to finished_, which take_finished() empties. mutex_ guards the
 * queue, the flags and the results, and is released while a page is decoded, so that asking for
 * another page does not wait for the decoding.
 */
#include "page_loader.h"

#include <utility>

#include "upright_load.h"

namespace vcview {

// thread_ is the last member declared, so the mutex, the queue and the flags exist before serve()
// starts to use them.
PageLoader::PageLoader(std::function<void()> wake) : wake_(std::move(wake)), thread_([this] { serve(); }) {}

PageLoader::~PageLoader() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stopping_ = true;
        waiting_.clear();
        changed_.notify_all();
    }
    thread_.join();
}

unsigned PageLoader::want(const std::string& path, UINT number, bool opening) {
    return enqueue(path, number, opening, true);
}

unsigned PageLoader::ahead(const std::string& path, UINT number) { return enqueue(path, number, false, false); }

unsigned PageLoader::enqueue(const std::string& path, UINT number, bool opening, bool wanted) {
    std::lock_guard<std::mutex> guard(mutex_);
    const PageRequest request{path, number, opening, next_ticket_++};
    // Tickets start at 1 and skip 0 when the counter wraps, so no queued request carries the
    // default ticket 0.
    if (next_ticket_ == 0) next_ticket_ = 1;
    if (wanted) {
        if (wanted_waiting_) waiting_.pop_front();
        waiting_.push_front(request);
        wanted_waiting_ = true;
    } else {
        // One page ahead at a time: an older one not yet started is no longer the next.
        waiting_.erase(waiting_.begin() + (wanted_waiting_ ? 1 : 0), waiting_.end());
        waiting_.push_back(request);
    }
    changed_.notify_all();
    return request.ticket;
}

std::vector<LoadedPage> PageLoader::take_finished() {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<LoadedPage> taken;
    taken.swap(finished_);
    return taken;
}

bool PageLoader::busy() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return decoding_ || !waiting_.empty() || !finished_.empty();
}

void PageLoader::wait_until_idle() {
    std::unique_lock<std::mutex> lock(mutex_);
    // While held, waiting requests do not count: they could not start, and the wait would not end.
    changed_.wait(lock, [&] { return !decoding_ && (waiting_.empty() || held_); });
}

void PageLoader::hold(bool held) {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        held_ = held;
        changed_.notify_all();
    }
}

void PageLoader::serve() {
    // GDI+ stays started while this thread decodes, whatever the window's thread does meanwhile.
    Vellumcrafting::CGdiPlusInit gdiplus;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || (!held_ && !waiting_.empty()); });
        if (stopping_) return;
        LoadedPage loaded;
        loaded.request = std::move(waiting_.front());
        waiting_.pop_front();
        wanted_waiting_ = false;  // a wanted request is always first
        decoding_ = true;
        lock.unlock();

        loaded.page = std::make_unique<Vellumcrafting::CVellumcraft>();
        const PageRequest& r = loaded.request;
        loaded.status = load_upright(*loaded.page, r.path, r.opening ? 0 : r.number);
        if (loaded.status != Vellumcrafting::status_ok) Vellumcrafting::last_failure_get(loaded.failure);

        lock.lock();
        // The destructor may have set this during the decoding; the page is then dropped and wake_
        // is not called.
        if (stopping_) return;
        finished_.push_back(std::move(loaded));
        // The lock is released so that the window's thread can call take_finished() as soon as it
        // is woken.
        lock.unlock();
        // Woken before the loader counts as idle, so that whoever waits for that finds the page told.
        wake_();
        lock.lock();
        decoding_ = false;
        changed_.notify_all();
    }
}

}  // namespace vcview
