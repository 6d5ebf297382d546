// Big pixel buffers (DIB sections, global blocks holding pages). A fresh one is asked to be backed by
// transparent huge pages, so that first touch faults once per 2 MiB rather than once per 4 KiB, and its pages
// are touched first on the worker pool, so that the kernel's clearing of them is spread over the cores. A few
// freed ones are kept for the next request of exactly their size: a host that turns or reloads a page
// asks again and again for blocks of the same size, and a kept block costs no faults and no clearing by
// the kernel at all.
#pragma once

#include <cstddef>
#include <utility>

namespace vcplatform {

// Like calloc(bytes, 1) (zeroed) or malloc(bytes); a block that is not zeroed starts on a cache line. A big
// block comes resident: its pages are made so, or a kept block cleared, on the worker pool.
void* allocate_large(std::size_t bytes, bool zeroed);

// Like malloc(bytes), made resident on the pool when it is big, for a buffer one thread is about to fill;
// given back with std::free, to the system rather than kept.
void* allocate_resident(std::size_t bytes);

// Gives back a block from allocate_large of that many bytes. A null block is ignored.
void release_large(void* block, std::size_t bytes);
// Frees the blocks kept for reuse, so that a measure of memory sees what an operation takes of fresh memory.
void release_kept_blocks();

// Owns one block from allocate_large and gives it back when it goes, unless handed on with release().
class LargeBlock {
public:
    LargeBlock() = default;
    LargeBlock(void* data, std::size_t bytes) : data_(static_cast<unsigned char*>(data)), bytes_(data ? bytes : 0) {}
    ~LargeBlock() { release_large(data_, bytes_); }
    LargeBlock(LargeBlock&& other) noexcept : data_(std::exchange(other.data_, nullptr)), bytes_(other.bytes_) {}
    LargeBlock& operator=(LargeBlock&& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(bytes_, other.bytes_);
        return *this;
    }
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;

    unsigned char* get() const { return data_; }
    std::size_t size() const { return bytes_; }
    explicit operator bool() const { return data_ != nullptr; }
    // Hands the block on; its new owner gives it back with release_large.
    unsigned char* release() { return std::exchange(data_, nullptr); }

private:
    unsigned char* data_ = nullptr;
    std::size_t bytes_ = 0;
};

}  // namespace vcplatform
