// A TIFF document's pages: each image object's encoded at once as a single-page TIFF in a memory stream,
// with the compression and depth its options choose, and files' pages kept by name and page; all composed
// at the end through GDI+'s files of many frames.
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "../frame/memory_stream.h"
#include "document_pages.h"
#include "file_pages.h"

namespace Vellumcrafting {
namespace {

// The save flag of one step of the composition, and the compression the page asked for (none: the
// encoder's default).
class ComposeParameters : public EncoderSettings {
public:
    ComposeParameters(ULONG flag, ULONG compression) {
        add(Gdiplus::EncoderSaveFlag, flag);
        if (compression != 0) add(Gdiplus::EncoderCompression, compression);
    }
};

// A page kept: encoded into a stream, or a page of a file, read when the document is composed.
struct KeptPage {
    MemoryStream stream;
    ULONG compression = 0;              // as tiff_compression() answered for an encoded page
    std::shared_ptr<const WCHAR> file;  // null for an encoded page
    UINT page = 0;
};

// The bitmaps of one composition: the first page's, which holds the file of many frames until the flush,
// and each later page's, a file's opened once for its pages in a row.
class ComposedBitmaps {
public:
    // The first page's bitmap, or null when GDI+ can't read it.
    Gdiplus::Image* first(const KeptPage& kept) {
        if (!kept.file) return encoded(kept, first_encoded_);
        return open_file(kept.file.get(), first_file_) && select(first_file_, kept.page) ? &*first_file_ : nullptr;
    }
    // A later page's image, valid until the next call; null when GDI+ can't read it.
    Gdiplus::Image* next(const KeptPage& kept) {
        if (!kept.file) return encoded(kept, encoded_);
        if (file_name_ != kept.file.get()) {
            file_name_ = open_file(kept.file.get(), file_) ? kept.file.get() : nullptr;
            if (!file_name_) return nullptr;
        }
        return select(file_, kept.page) ? &*file_ : nullptr;
    }

private:
    using EncodedSlot = std::optional<Gdiplus::Bitmap>;
    // A file's pages are opened as images, for their facts: the stand-in then decodes a page only where it
    // has to encode it again, and copies the others as the file encodes them.
    using FileSlot = std::optional<Gdiplus::Image>;

    // The kept page as GDI+ reads it from the start of its stream.
    static Gdiplus::Image* encoded(const KeptPage& kept, EncodedSlot& slot) {
        slot.reset();
        LARGE_INTEGER start{};
        if (kept.stream.get()->Seek(start, STREAM_SEEK_SET, nullptr) != S_OK) return nullptr;
        slot.emplace(kept.stream.get());
        return slot->GetLastStatus() == Gdiplus::Ok ? &*slot : nullptr;
    }
    static bool open_file(const WCHAR* name, FileSlot& slot) {
        slot.reset();
        slot.emplace(name, FALSE);
        return slot->GetLastStatus() == Gdiplus::Ok;
    }
    static bool select(FileSlot& slot, UINT page) { return file_page_select(*slot, page) == status_ok; }

    EncodedSlot first_encoded_, encoded_;
    FileSlot first_file_, file_;
    const WCHAR* file_name_ = nullptr;
};

class TiffPages final : public DocumentPages {
public:
    explicit TiffPages(const CLSID& encoder) : encoder_(encoder) {}

    int page_add(const PageRows& rows, const save_options& options) override {
        DepthBitmap page(rows, CVellumcraft::save_mode_tiff, options);
        if (page.status() != status_ok) return page.status();
        std::unique_ptr<KeptPage> kept(new (std::nothrow) KeptPage());
        if (!kept) return status_out_of_memory;
        kept->compression = tiff_compression(options, page.depth());
        const EncoderSettings settings(CVellumcraft::save_mode_tiff, options, page);
        const int opened = kept->stream.open_empty();
        if (opened != status_ok) return opened;
        if (page.bitmap().Save(kept->stream.get(), &encoder_, settings.parameters()) != Gdiplus::Ok)
            return status_save_failed;
        try {
            pages_.push_back(std::move(kept));
        } catch (const std::bad_alloc&) {
            return status_out_of_memory;
        }
        return status_ok;
    }

    int pages_add_from_file(std::shared_ptr<const WCHAR> file, UINT first, UINT count) override {
        try {
            for (UINT i = 0; i < count; ++i) {
                std::unique_ptr<KeptPage> kept(new KeptPage());
                kept->file = file;
                kept->page = first + i;
                pages_.push_back(std::move(kept));
            }
        } catch (const std::bad_alloc&) {
            return status_out_of_memory;
        }
        return status_ok;
    }

    int compose(const WCHAR* path) override {
        ComposedBitmaps bitmaps;
        Gdiplus::Image* first = bitmaps.first(*pages_[0]);
        if (!first) return status_save_failed;
        const ComposeParameters begin(Gdiplus::EncoderValueMultiFrame, compression_of(*pages_[0], *first));
        if (first->Save(path, &encoder_, begin.parameters()) != Gdiplus::Ok) return status_save_failed;
        for (std::size_t i = 1; i < pages_.size(); ++i) {
            Gdiplus::Image* page = bitmaps.next(*pages_[i]);
            if (!page) return status_save_failed;
            const ComposeParameters next(Gdiplus::EncoderValueFrameDimensionPage, compression_of(*pages_[i], *page));
            if (first->SaveAdd(page, next.parameters()) != Gdiplus::Ok) return status_save_failed;
        }
        const ComposeParameters flush(Gdiplus::EncoderValueFlush, 0);
        return first->SaveAdd(flush.parameters()) == Gdiplus::Ok ? status_ok : status_save_failed;
    }

    UINT page_count() const override { return static_cast<UINT>(pages_.size()); }

private:
    // What a page asks to be encoded with where GDI+ encodes it again: its options' compression, or a
    // file's page its own.
    static ULONG compression_of(const KeptPage& kept, Gdiplus::Image& shown) {
        return kept.file ? file_page_compression(shown) : kept.compression;
    }

    CLSID encoder_;
    std::vector<std::unique_ptr<KeptPage>> pages_;
};

}  // namespace

std::unique_ptr<DocumentPages> make_tiff_pages(const CLSID& encoder) {
    return std::unique_ptr<DocumentPages>(new (std::nothrow) TiffPages(encoder));
}

}  // namespace Vellumcrafting
