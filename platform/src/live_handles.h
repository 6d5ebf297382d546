// The live objects of one kind, so that a handle can be checked before it is used: a handle that is not
// a live object of the stand-in is answered as invalid instead of being dereferenced. Each kind's count
// of live objects is kept for the test seam. Each kind's set is made at first use and never destroyed, as
// handles may be released while the process exits.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <unordered_set>

namespace vcplatform {

class LiveHandles {
public:
    explicit LiveHandles(std::atomic<std::ptrdiff_t>& counter) : counter_(counter) {}
    LiveHandles(const LiveHandles&) = delete;
    LiveHandles& operator=(const LiveHandles&) = delete;

    void enter(const void* object) {
        std::lock_guard<std::mutex> guard(mutex_);
        set_.insert(object);
        ++counter_;
    }
    void leave(const void* object) {
        std::lock_guard<std::mutex> guard(mutex_);
        set_.erase(object);
        --counter_;
    }
    bool contains(const void* object) const {
        std::lock_guard<std::mutex> guard(mutex_);
        return set_.count(object) != 0;
    }

private:
    mutable std::mutex mutex_;
    std::unordered_set<const void*> set_;
    std::atomic<std::ptrdiff_t>& counter_;
};

}  // namespace vcplatform
