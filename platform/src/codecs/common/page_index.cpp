#include "page_index.h"

#include <algorithm>
#include <mutex>

namespace vcplatform::codecs {
namespace {

// What tells the file a decode reads from the one an index was made from.
struct Known {
    FileIdentity identity;
    std::uint64_t fingerprint = 0;
    bool operator==(const Known& other) const { return identity == other.identity && fingerprint == other.fingerprint; }
};

// A hash of the file's first and last 1 KiB (all of a small file), eight bytes at a time.
Known known_of(const ImageFile& file) {
    Known k;
    k.identity = file.identity();
    constexpr std::size_t span = 1024;
    std::uint64_t words[2 * span / 8] = {};
    auto* bytes = reinterpret_cast<BYTE*>(words);
    bool failed = false;
    const std::uint64_t size = file.size();
    std::size_t got =
        file.read_concurrently(0, bytes, static_cast<std::size_t>(std::min<std::uint64_t>(size, span)), failed);
    if (size > span) {
        const std::uint64_t tail = std::max<std::uint64_t>(span, size - span);
        got += file.read_concurrently(tail, bytes + got, static_cast<std::size_t>(size - tail), failed);
    }
    std::uint64_t hash = 1469598103934665603ull ^ got;
    for (std::size_t i = 0; i < (got + 7) / 8; ++i) hash = (hash ^ words[i]) * 1099511628211ull;
    k.fingerprint = failed ? 0 : hash;
    return k;
}

// An index kept, and the file it was made from.
template <class Index>
struct Slot {
    bool has = false;
    Known file;
    Index index;
};

struct Kept {
    std::mutex mutex;
    Slot<std::shared_ptr<const TiffPages>> tiff;
    Slot<GifFrames> gif;
};

Kept& kept() {
    static Kept* instance = new Kept();  // never destroyed: decodes may run while statics go
    return *instance;
}

// Calls read(index) under the lock when the slot holds the index of this file; false when it doesn't.
template <class Index, class Read>
bool read_kept(const ImageFile& file, Slot<Index> Kept::*slot, Read&& read) {
    if (!file.kept_on_disk()) return false;
    const Known known = known_of(file);
    Kept& k = kept();
    std::lock_guard<std::mutex> guard(k.mutex);
    const Slot<Index>& held = k.*slot;
    if (!held.has || !(held.file == known)) return false;
    read(held.index);
    return true;
}

// Keeps the index of this file in the slot, in place of the one there.
template <class Index>
void keep(const ImageFile& file, Slot<Index> Kept::*slot, Index index) {
    if (!file.kept_on_disk()) return;
    const Known known = known_of(file);
    Kept& k = kept();
    std::lock_guard<std::mutex> guard(k.mutex);
    Slot<Index>& held = k.*slot;
    held.has = true;
    held.file = known;
    held.index = std::move(index);
}

}  // namespace

std::shared_ptr<const TiffPages> known_tiff_pages(const ImageFile& file) {
    std::shared_ptr<const TiffPages> pages;
    read_kept(file, &Kept::tiff, [&](const std::shared_ptr<const TiffPages>& held) { pages = held; });
    return pages;
}

void remember_tiff_pages(const ImageFile& file, std::shared_ptr<const TiffPages> pages) {
    keep(file, &Kept::tiff, std::move(pages));
}

bool known_gif_frames(const ImageFile& file, UINT before, GifFrames& frames) {
    return read_kept(file, &Kept::gif, [&](const GifFrames& held) {
        frames.starts = held.starts;
        const bool screen = !held.screen.empty() && held.disposed < before;
        frames.disposed = screen ? held.disposed : 0;
        if (screen) frames.screen = held.screen;
    });
}

bool known_gif_frame_count(const ImageFile& file, UINT& count) {
    return read_kept(file, &Kept::gif, [&](const GifFrames& held) { count = static_cast<UINT>(held.starts.size()); });
}

void remember_gif_frames(const ImageFile& file, GifFrames frames) { keep(file, &Kept::gif, std::move(frames)); }

}  // namespace vcplatform::codecs
