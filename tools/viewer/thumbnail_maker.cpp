#include "thumbnail_maker.h"

#include <utility>

#include "upright_load.h"

namespace vcview {

ThumbnailMaker::ThumbnailMaker(std::function<void()> wake, UINT size)
    : ThumbnailMaker(std::move(wake), [size](Vellumcrafting::CVellumcraft& into, const std::string& path, UINT number) {
          return load_upright(into, path, number, size, size);
      }) {}

ThumbnailMaker::ThumbnailMaker(std::function<void()> wake, Load load)
    : wake_(std::move(wake)), load_(std::move(load)), thread_([this] { serve(); }) {}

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

void ThumbnailMaker::make(const std::vector<UINT>& pages) {
    std::lock_guard<std::mutex> guard(mutex_);
    waiting_.clear();
    const auto finished = [&](UINT page) {
        for (const MadeThumbnail& made : finished_)
            if (made.page == page) return true;
        return false;
    };
    for (const UINT page : pages)
        if (!(making_ == page && making_document_ == document_) && !finished(page)) waiting_.push_back(page);
    changed_.notify_all();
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
        MadeThumbnail made;
        made.page = waiting_.front();
        waiting_.pop_front();
        making_ = made.page;
        making_document_ = document_;
        const unsigned document = document_;
        const std::string path = path_;
        lock.unlock();

        auto thumbnail = std::make_unique<Vellumcrafting::CVellumcraft>();
        made.status = load_(*thumbnail, path, made.page);
        if (made.status == Vellumcrafting::status_ok) made.thumbnail = std::move(thumbnail);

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
        changed_.notify_all();
    }
}

}  // namespace vcview
