/*
 * Keeps what was learnt about the TIFF and the GIF remembered last, one file of each kind, for
 * callers that come back with an equal file identity. Remembering another file replaces the entry
 * of its kind. One mutex guards both entries, and lookups copy out under it, so a caller's result
 * outlives a replacement.
 */
#include "page_index.h"

#include <mutex>

namespace vcplatform::codecs {
namespace {

// The two flags stop a lookup from matching an identity that nothing has set yet.
struct Kept {
    std::mutex mutex;
    bool has_tiff = false;
    FileIdentity tiff_file;
    std::shared_ptr<const TiffPages> tiff_pages;
    bool has_gif = false;
    FileIdentity gif_file;
    GifFrames gif;
};

Kept& kept() {
    static Kept* instance = new Kept();  // never destroyed: decodes may run while statics go
    return *instance;
}

}  // namespace

std::shared_ptr<const TiffPages> known_tiff_pages(const FileIdentity& file) {
    Kept& k = kept();
    std::lock_guard<std::mutex> guard(k.mutex);
    return k.has_tiff && k.tiff_file == file ? k.tiff_pages : nullptr;
}

void remember_tiff_pages(const FileIdentity& file, std::shared_ptr<const TiffPages> pages) {
    Kept& k = kept();
    std::lock_guard<std::mutex> guard(k.mutex);
    k.has_tiff = true;
    k.tiff_file = file;
    k.tiff_pages = std::move(pages);
}

bool known_gif_frames(const FileIdentity& file, UINT before, GifFrames& frames) {
    Kept& k = kept();
    std::lock_guard<std::mutex> guard(k.mutex);
    if (!k.has_gif || !(k.gif_file == file)) return false;
    frames.starts = k.gif.starts;
    // The kept screen serves only a request beyond it: with `disposed` at 5, a `before` of 6 gets
    // it, while 5 gets `disposed` 0 and leaves the caller's `frames.screen` as it was.
    const bool screen = !k.gif.screen.empty() && k.gif.disposed < before;
    frames.disposed = screen ? k.gif.disposed : 0;
    if (screen) frames.screen = k.gif.screen;
    return true;
}

bool known_gif_starts(const FileIdentity& file, std::vector<std::uint64_t>& starts) {
    Kept& k = kept();
    std::lock_guard<std::mutex> guard(k.mutex);
    if (!k.has_gif || !(k.gif_file == file)) return false;
    starts = k.gif.starts;
    return true;
}

void remember_gif_frames(const FileIdentity& file, GifFrames frames) {
    Kept& k = kept();
    std::lock_guard<std::mutex> guard(k.mutex);
    k.has_gif = true;
    k.gif_file = file;
    k.gif = std::move(frames);
}

}  // namespace vcplatform::codecs
