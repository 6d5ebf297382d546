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

struct Kept {
    std::mutex mutex;
    bool has_tiff = false;
    Known tiff_file;
    std::shared_ptr<const TiffPages> tiff_pages;
    bool has_gif = false;
    Known gif_file;
    GifFrames gif;
};

Kept& kept() {
    static Kept* instance = new Kept();  // never destroyed: decodes may run while statics go
    return *instance;
}

}  // namespace

std::shared_ptr<const TiffPages> known_tiff_pages(const ImageFile& file) {
    if (!file.kept_on_disk()) return nullptr;
    const Known known = known_of(file);
    Kept& k = kept();
    std::lock_guard<std::mutex> guard(k.mutex);
    return k.has_tiff && k.tiff_file == known ? k.tiff_pages : nullptr;
}

void remember_tiff_pages(const ImageFile& file, std::shared_ptr<const TiffPages> pages) {
    if (!file.kept_on_disk()) return;
    const Known known = known_of(file);
    Kept& k = kept();
    std::lock_guard<std::mutex> guard(k.mutex);
    k.has_tiff = true;
    k.tiff_file = known;
    k.tiff_pages = std::move(pages);
}

bool known_gif_frames(const ImageFile& file, UINT before, GifFrames& frames) {
    if (!file.kept_on_disk()) return false;
    const Known known = known_of(file);
    Kept& k = kept();
    std::lock_guard<std::mutex> guard(k.mutex);
    if (!k.has_gif || !(k.gif_file == known)) return false;
    frames.starts = k.gif.starts;
    const bool screen = !k.gif.screen.empty() && k.gif.disposed < before;
    frames.disposed = screen ? k.gif.disposed : 0;
    if (screen) frames.screen = k.gif.screen;
    return true;
}

bool known_gif_frame_count(const ImageFile& file, UINT& count) {
    if (!file.kept_on_disk()) return false;
    const Known known = known_of(file);
    Kept& k = kept();
    std::lock_guard<std::mutex> guard(k.mutex);
    if (!k.has_gif || !(k.gif_file == known)) return false;
    count = static_cast<UINT>(k.gif.starts.size());
    return true;
}

void remember_gif_frames(const ImageFile& file, GifFrames frames) {
    if (!file.kept_on_disk()) return;
    const Known known = known_of(file);
    Kept& k = kept();
    std::lock_guard<std::mutex> guard(k.mutex);
    k.has_gif = true;
    k.gif_file = known;
    k.gif = std::move(frames);
}

}  // namespace vcplatform::codecs
