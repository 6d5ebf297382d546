// The memory stream over a global block. Clones share the block and its size and keep a position each; the
// block grows by doubling, so that an encoder's many small writes cost linear time. Live streams are known
// by address, so that GetHGlobalFromStream answers a foreign stream with an error instead of a guess.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>

#include "vcplatform/com.h"
#include "vcplatform/kernel.h"

namespace vcplatform {
namespace {

// The block and the stream's size, shared by a stream and its clones.
struct StreamMemory {
    // Growing a fixed block gives it a new handle, so once streams share this it is read and
    // replaced under the mutex.
    HGLOBAL block = nullptr;
    // Bytes of content, never more than the block holds; room gained by doubling lies beyond it
    // and is not content.
    ULONGLONG size = 0;
    bool delete_on_release = false;
    std::mutex mutex;

    ~StreamMemory() {
        if (delete_on_release && block) GlobalFree(block);
    }

    // Makes the block hold at least `bytes`. Answers false, with the block as it was, when it can't.
    bool reserve(ULONGLONG bytes) {
        const SIZE_T capacity = GlobalSize(block);
        if (bytes <= capacity) return true;
        // Also keeps the doubling below from wrapping: capacity is less than bytes here, so it too
        // is under half of SIZE_MAX.
        if (bytes > static_cast<ULONGLONG>(SIZE_MAX) / 2) return false;
        // A block of 100 bytes asked for 101 becomes 200; an empty one asked for 100 becomes 100.
        const SIZE_T wanted = std::max<SIZE_T>(static_cast<SIZE_T>(bytes), capacity * 2);
        HGLOBAL grown = GlobalReAlloc(block, wanted, GMEM_MOVEABLE);
        // When the doubled size is refused, the bare size may still be granted. A moveable block
        // that is locked is refused both times, so every GlobalLock here needs its GlobalUnlock
        // before the block can grow.
        if (!grown) grown = GlobalReAlloc(block, static_cast<SIZE_T>(bytes), GMEM_MOVEABLE);
        if (!grown) return false;
        block = grown;
        return true;
    }

    // Sets the size, the bytes it gains zero.
    bool resize(ULONGLONG bytes) {
        // Write and SetSize already hold the mutex, which is not recursive, so neither resize nor
        // reserve may take it.
        if (!reserve(bytes)) return false;
        // Clears from the old size, not the old capacity, because bytes past the size can be
        // leftovers. Shrinking from 100 to 40 only lowers size and keeps the block; growing back
        // to 100 must then clear bytes 40 to 99.
        if (bytes > size) {
            BYTE* data = static_cast<BYTE*>(GlobalLock(block));
            if (!data) return false;
            std::memset(data + size, 0, static_cast<std::size_t>(bytes - size));
            GlobalUnlock(block);
        }
        size = bytes;
        return true;
    }
};

class HGlobalStream;

// The addresses of streams not yet destroyed: make adds one, Release takes it out, known looks it
// up.
struct LiveStreams {
    std::mutex mutex;
    std::unordered_set<const void*> streams;
};

LiveStreams& live_streams() {
    static LiveStreams* instance = new LiveStreams();  // never destroyed: streams may be let go during exit
    return *instance;
}

class HGlobalStream final : public IStream {
public:
    HGlobalStream(std::shared_ptr<StreamMemory> memory, ULONGLONG position)
        : memory_(std::move(memory)), position_(position) {}

    // Answers the new stream, known as live, or null when memory is short.
    static HGlobalStream* make(std::shared_ptr<StreamMemory> memory, ULONGLONG position) {
        HGlobalStream* stream = new (std::nothrow) HGlobalStream(std::move(memory), position);
        if (!stream) return nullptr;
        LiveStreams& live = live_streams();
        std::lock_guard<std::mutex> guard(live.mutex);
        try {
            live.streams.insert(stream);
        } catch (const std::bad_alloc&) {
            // An unregistered stream would be refused by known, so it is dropped, and its share of
            // the memory with it.
            delete stream;
            return nullptr;
        }
        return stream;
    }

    // Only the address is compared, and the cast follows a match, so a foreign pointer is never
    // dereferenced. No reference is added: the caller's own must keep the stream alive while the
    // answer is used.
    static HGlobalStream* known(IStream* stream) {
        LiveStreams& live = live_streams();
        std::lock_guard<std::mutex> guard(live.mutex);
        return live.streams.count(stream) ? static_cast<HGlobalStream*>(stream) : nullptr;
    }

    // Locked because a write through any clone may be replacing the handle.
    HGLOBAL block() const {
        std::lock_guard<std::mutex> guard(memory_->mutex);
        return memory_->block;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
            AddRef();
            *object = static_cast<IStream*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

    ULONG STDMETHODCALLTYPE Release() override {
        // The count is copied because the object is gone after the delete; the atomic decrement
        // lets exactly one caller see zero.
        const ULONG left = --references_;
        if (left == 0) {
            {
                // The address leaves the set before the memory is freed, or known could match a
                // dead stream. The inner scope lets go of the set's mutex before the destructor
                // runs, which may free the block.
                LiveStreams& live = live_streams();
                std::lock_guard<std::mutex> guard(live.mutex);
                live.streams.erase(this);
            }
            delete this;
        }
        return left;
    }

    // Copies what is left, up to count: at position 95 of 100, asking for 10 gives 5. At or past
    // the end it gives 0 bytes and still S_OK, so callers must look at the count to see the end.
    HRESULT STDMETHODCALLTYPE Read(void* out, ULONG count, ULONG* read) override {
        if (read) *read = 0;
        if (!out && count) return STG_E_INVALIDPOINTER;
        std::lock_guard<std::mutex> guard(memory_->mutex);
        ULONG done = 0;
        if (position_ < memory_->size) {
            done = static_cast<ULONG>(std::min<ULONGLONG>(count, memory_->size - position_));
            if (done) {
                const BYTE* data = static_cast<const BYTE*>(GlobalLock(memory_->block));
                if (!data) return STG_E_INVALIDHANDLE;
                std::memcpy(out, data + position_, done);
                GlobalUnlock(memory_->block);
            }
        }
        position_ += done;
        if (read) *read = done;
        return S_OK;
    }

    // Writes all of count or nothing; on failure the position stays. Writing 4 bytes at position
    // 100 of a 10-byte stream resizes it to 104, which zeroes the gap, then copies the 4 bytes to
    // offset 100.
    HRESULT STDMETHODCALLTYPE Write(const void* in, ULONG count, ULONG* written) override {
        if (written) *written = 0;
        if (!in && count) return STG_E_INVALIDPOINTER;
        if (count == 0) return S_OK;
        std::lock_guard<std::mutex> guard(memory_->mutex);
        const ULONGLONG end = position_ + count;
        // The sum wrapped around, so no block could hold it.
        if (end < position_) return STG_E_MEDIUMFULL;
        if (end > memory_->size && !memory_->resize(end)) return STG_E_MEDIUMFULL;
        BYTE* data = static_cast<BYTE*>(GlobalLock(memory_->block));
        if (!data) return STG_E_INVALIDHANDLE;
        std::memcpy(data + position_, in, count);
        GlobalUnlock(memory_->block);
        position_ = end;
        if (written) *written = count;
        return S_OK;
    }

    // The position is this stream's own, but moves under the shared mutex since the end depends on
    // the shared size. With 100 bytes, -20 from the end gives 80; -101 is refused and leaves the
    // position alone.
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* new_position) override {
        std::lock_guard<std::mutex> guard(memory_->mutex);
        LONGLONG base = 0;
        switch (origin) {
            case STREAM_SEEK_SET:
                break;
            case STREAM_SEEK_CUR:
                base = static_cast<LONGLONG>(position_);
                break;
            case STREAM_SEEK_END:
                base = static_cast<LONGLONG>(memory_->size);
                break;
            default:
                return STG_E_INVALIDFUNCTION;
        }
        // A position before the start is refused; one past the end is kept (a write there grows the stream).
        if (move.QuadPart < 0 && base + move.QuadPart < 0) return STG_E_INVALIDFUNCTION;
        position_ = static_cast<ULONGLONG>(base + move.QuadPart);
        if (new_position) new_position->QuadPart = position_;
        return S_OK;
    }

    // Positions are not adjusted, so after a shrink this stream or a clone may stand past the end.
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override {
        std::lock_guard<std::mutex> guard(memory_->mutex);
        return memory_->resize(size.QuadPart) ? S_OK : STG_E_MEDIUMFULL;
    }

    // Goes through Read and the target's Write without holding the mutex itself. Read has let go
    // of it before each Write, so the target may be a clone that shares it. A count of 150000 goes
    // as 65536, 65536 and 18928 bytes.
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                     ULARGE_INTEGER* written) override {
        if (read) read->QuadPart = 0;
        if (written) written->QuadPart = 0;
        if (!target) return STG_E_INVALIDPOINTER;
        BYTE chunk[64 * 1024];
        ULONGLONG left = count.QuadPart;
        while (left > 0) {
            ULONG got = 0;
            const HRESULT read_status = Read(chunk, static_cast<ULONG>(std::min<ULONGLONG>(left, sizeof chunk)), &got);
            if (FAILED(read_status)) return read_status;
            // The source ended before count was reached, which counts as success; the totals tell
            // how much was copied.
            if (got == 0) break;
            if (read) read->QuadPart += got;
            ULONG put = 0;
            const HRESULT write_status = target->Write(chunk, got, &put);
            if (written) written->QuadPart += put;
            if (FAILED(write_status)) return write_status;
            left -= got;
        }
        return S_OK;
    }

    // Writes go straight to the block, so there is nothing to commit, and Revert undoes nothing.
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    // Memory streams lock no regions.
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }

    HRESULT STDMETHODCALLTYPE Stat(STATSTG* facts, DWORD flags) override {
        if (!facts) return STG_E_INVALIDPOINTER;
        if (flags != STATFLAG_DEFAULT && flags != STATFLAG_NONAME) return STG_E_INVALIDFLAG;
        // Clearing first leaves the name null along with the fields not set below.
        std::memset(facts, 0, sizeof *facts);
        // A memory stream has no name, whatever the flags ask.
        facts->type = STGTY_STREAM;
        std::lock_guard<std::mutex> guard(memory_->mutex);
        facts->cbSize.QuadPart = memory_->size;
        facts->grfMode = STGM_READWRITE;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Clone(IStream** copy) override {
        if (!copy) return STG_E_INVALIDPOINTER;
        ULONGLONG position;
        {
            // Taken under the lock, then released before make takes the set's mutex. The copy
            // starts here and moves on its own afterwards.
            std::lock_guard<std::mutex> guard(memory_->mutex);
            position = position_;
        }
        *copy = make(memory_, position);
        return *copy ? S_OK : E_OUTOFMEMORY;
    }

private:
    // Private, so that outside code must let go through Release.
    ~HGlobalStream() = default;

    // The last stream to go destroys the memory, and with it the block if it is to be freed.
    std::shared_ptr<StreamMemory> memory_;
    ULONGLONG position_;
    // Starts at one, the reference the creator receives.
    std::atomic<ULONG> references_{1};
};

}  // namespace
}  // namespace vcplatform

extern "C" {

HRESULT WINAPI CreateStreamOnHGlobal(HGLOBAL block, BOOL delete_on_release, LPSTREAM* stream) {
    if (!stream) return E_INVALIDARG;
    *stream = nullptr;
    std::shared_ptr<vcplatform::StreamMemory> memory(new (std::nothrow) vcplatform::StreamMemory());
    if (!memory) return E_OUTOFMEMORY;
    HGLOBAL own_block = nullptr;
    if (block) {
        // A handle that is no live block has no size either.
        if (GlobalFlags(block) == 0x8000u) return E_INVALIDARG;
        // The whole block counts as content from the start, and writes at position 0 overwrite it.
        memory->size = GlobalSize(block);
    } else {
        own_block = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!own_block) return E_OUTOFMEMORY;
    }
    memory->block = block ? block : own_block;
    *stream = vcplatform::HGlobalStream::make(memory, 0);
    if (!*stream) {
        // The memory's destructor frees nothing yet, as its flag is still false, so a block made
        // here is freed by hand; a caller's block stays the caller's.
        if (own_block) GlobalFree(own_block);
        return E_OUTOFMEMORY;
    }
    // Only now is the block the stream's to free.
    memory->delete_on_release = delete_on_release != FALSE;
    return S_OK;
}

// The handle still belongs to the stream if it was made to free it, and later growth may replace a
// fixed block's handle.
HRESULT WINAPI GetHGlobalFromStream(LPSTREAM stream, HGLOBAL* block) {
    if (!block) return E_INVALIDARG;
    *block = nullptr;
    vcplatform::HGlobalStream* own = stream ? vcplatform::HGlobalStream::known(stream) : nullptr;
    if (!own) return E_INVALIDARG;
    *block = own->block();
    return S_OK;
}

}  // extern "C"
