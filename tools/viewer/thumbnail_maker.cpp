#include "thumbnail_maker.h"

#include <utility>

#include "upright_load.h"

namespace vcview {

ThumbnailMaker::ThumbnailMaker(std::function<void()> wake, UINT size)
    : ThumbnailMaker(std::move(wake), size,
                     [size](Vellumcrafting::CVellumcraft& into, const std::string& path, UINT number) {
                         return load_upright(into, path, number, size, size);
                     }) {}

ThumbnailMaker::ThumbnailMaker(std::function<void()> wake, UINT size, Load load)
    : wake_(std::move(wake)), size_(size), load_(std::move(load)), thread_([this] { serve(); }) {}

ThumbnailMaker::~ThumbnailMaker() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stopping_ = true;
        waiting_.clear();
        changed_.notify_all();
    }
    thread_.join();
}

void ThumbnailMaker::open(const std::string& path) {
    std::lock_guard<std::mutex> guard(mutex_);
    path_ = path;
    ++document_;
    waiting_.clear();
    finished_.clear();
    changed_.notify_all();
}

void ThumbnailMaker::make(std::vector<ThumbnailRequest> requests) {
    std::lock_guard<std::mutex> guard(mutex_);
    waiting_.clear();
    for (ThumbnailRequest& request : requests)
        if (!under_way(request.page, request.version)) waiting_.push_back(std::move(request));
    changed_.notify_all();
}

bool ThumbnailMaker::under_way(UINT page, unsigned version) const {
    if (making_ == page && making_version_ == version && making_document_ == document_) return true;
    for (const MadeThumbnail& made : finished_)
        if (made.page == page && made.version == version) return true;
    return false;
}

void ThumbnailMaker::let_go_of_held_pages() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (auto it = waiting_.begin(); it != waiting_.end();) it = it->held ? waiting_.erase(it) : std::next(it);
    changed_.wait(lock, [&] { return !making_held_; });
}

std::vector<MadeThumbnail> ThumbnailMaker::take_finished() {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<MadeThumbnail> taken;
    taken.swap(finished_);
    return taken;
}

bool ThumbnailMaker::busy() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return making_ || !waiting_.empty() || !finished_.empty();
}

void ThumbnailMaker::wait_until_idle() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return !making_ && (waiting_.empty() || held_); });
}

void ThumbnailMaker::hold(bool held) {
    std::lock_guard<std::mutex> guard(mutex_);
    held_ = held;
    changed_.notify_all();
}

void ThumbnailMaker::serve() {
    // GDI+ stays started while this thread decodes, whatever the window's thread does meanwhile.
    Vellumcrafting::CGdiPlusInit gdiplus;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || (!held_ && !waiting_.empty()); });
        if (stopping_) return;
        ThumbnailRequest request = std::move(waiting_.front());
        waiting_.pop_front();
        MadeThumbnail made;
        made.page = request.page;
        made.version = request.version;
        making_ = made.page;
        making_version_ = made.version;
        making_document_ = document_;
        const bool held = request.held != nullptr;
        making_held_ = held;
        const unsigned document = document_;
        const std::string path = path_;
        lock.unlock();

        // A held page is already upright; fitting it gives the copy a small block of its own.
        std::unique_ptr<Vellumcrafting::CVellumcraft> thumbnail =
            held ? std::move(request.held) : std::make_unique<Vellumcrafting::CVellumcraft>();
        made.status = held ? thumbnail->fit_within(size_, size_) : load_(*thumbnail, path, made.page);
        if (made.status == Vellumcrafting::status_ok) made.thumbnail = std::move(thumbnail);
        thumbnail.reset();  // a failed fit may still share the held block: let go of it before saying so

        lock.lock();
        if (stopping_) return;
        // A thumbnail of the document before is dropped here, so that none is ever delivered late.
        const bool current = document == document_;
        if (current) finished_.push_back(std::move(made));
        lock.unlock();
        // Woken before the maker counts as idle, so that whoever waits for that finds the thumbnail told.
        if (current) wake_();
        lock.lock();
        making_.reset();
        making_held_ = false;
        changed_.notify_all();
    }
}

}  // namespace vcview
