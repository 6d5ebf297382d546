// A TIFF document's pages: each image object's encoded at once as a single-page TIFF in a memory stream,
// with the compression and depth its options choose, and files' pages kept by name and page; all composed
// at the end through GDI+'s files of many frames.
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "document_pages.h"
#include "file_pages.h"

// Where the platform has streams over memory (Windows; the stand-in once it has them), a page is encoded
// as it is added. Until then the stand-in keeps the page's block (one more holder of it, no copy) and
// encodes it when the document is composed.
#if defined(_WIN32) || __has_include(<vcplatform/com.h>)
#define VELLUMCRAFT_PAGE_STREAMS 1
#else
#define VELLUMCRAFT_PAGE_STREAMS 0
#endif

namespace Vellumcrafting {
namespace {

#if VELLUMCRAFT_PAGE_STREAMS
// A stream over memory that grows as GDI+ writes into it, released with its holder (which frees the memory).
class PageStream {
public:
    PageStream() = default;
    ~PageStream() {
        if (stream_) stream_->Release();
    }
    PageStream(const PageStream&) = delete;
    PageStream& operator=(const PageStream&) = delete;
    bool open() { return CreateStreamOnHGlobal(nullptr, TRUE, &stream_) == S_OK && stream_; }
    IStream* get() const { return stream_; }

private:
    IStream* stream_ = nullptr;
};
#endif

// The save flag of one step of the composition, and the compression the page asked for (none: the
// encoder's default). Laid out as EncoderParameters with room for two records.
class ComposeParameters {
public:
    ComposeParameters(ULONG flag, ULONG compression) {
        add(Gdiplus::EncoderSaveFlag, flag);
        if (compression != 0) add(Gdiplus::EncoderCompression, compression);
    }
    ComposeParameters(const ComposeParameters&) = delete;
    ComposeParameters& operator=(const ComposeParameters&) = delete;
    const Gdiplus::EncoderParameters* get() const {
        return reinterpret_cast<const Gdiplus::EncoderParameters*>(&list_);
    }

private:
    void add(const GUID& parameter, ULONG value) {
        values_[list_.Count] = value;
        Gdiplus::EncoderParameter& record = list_.Parameter[list_.Count++];
        record.Guid = parameter;
        record.Type = Gdiplus::EncoderParameterValueTypeLong;
        record.NumberOfValues = 1;
        record.Value = &values_[list_.Count - 1];
    }
    struct List {
        UINT Count;
        Gdiplus::EncoderParameter Parameter[2];
    };
    List list_{};
    ULONG values_[2] = {};
};

// A page kept: encoded into a stream, or a page of a file, read when the document is composed.
struct KeptPage {
#if VELLUMCRAFT_PAGE_STREAMS
    PageStream stream;
#else
    CVellumcraft holder;  // holds the block that `rows` reads
    PageRows rows{};
    save_options options;
    std::optional<DepthBitmap> depth;
#endif
    ULONG compression = 0;              // as tiff_compression() answered for an encoded page
    std::shared_ptr<const WCHAR> file;  // null for an encoded page
    UINT page = 0;
};

// The bitmaps of one composition: the first page's, which holds the file of many frames until the flush,
// and each later page's, a file's opened once for its pages in a row.
class ComposedBitmaps {
public:
    // The first page's bitmap, or null when GDI+ can't read it.
    Gdiplus::Bitmap* first(const KeptPage& kept) {
        if (!kept.file) return encoded(kept, first_);
        return open_file(kept.file.get(), first_) && select(first_, kept.page) ? &*first_ : nullptr;
    }
    // A later page's bitmap, valid until the next call; null when GDI+ can't read it.
    Gdiplus::Bitmap* next(const KeptPage& kept) {
        if (!kept.file) return encoded(kept, encoded_);
        if (file_name_ != kept.file.get()) {
            file_name_ = open_file(kept.file.get(), file_) ? kept.file.get() : nullptr;
            if (!file_name_) return nullptr;
        }
        return select(file_, kept.page) ? &*file_ : nullptr;
    }

private:
    using Slot = std::optional<Gdiplus::Bitmap>;

    // The kept page as GDI+ reads it from the start of its stream (or, without streams, its block made a
    // bitmap of the depth its options choose).
    static Gdiplus::Bitmap* encoded(const KeptPage& kept, Slot& slot) {
        slot.reset();
#if VELLUMCRAFT_PAGE_STREAMS
        LARGE_INTEGER start{};
        if (kept.stream.get()->Seek(start, STREAM_SEEK_SET, nullptr) != S_OK) return nullptr;
        slot.emplace(kept.stream.get());
        return slot->GetLastStatus() == Gdiplus::Ok ? &*slot : nullptr;
#else
        auto& page = const_cast<KeptPage&>(kept);
        page.depth.reset();
        page.depth.emplace(page.rows, CVellumcraft::save_mode_tiff, page.options);
        return page.depth->status() == status_ok ? &page.depth->bitmap() : nullptr;
#endif
    }
    static bool open_file(const WCHAR* name, Slot& slot) {
        slot.reset();
        slot.emplace(name, FALSE);
        return slot->GetLastStatus() == Gdiplus::Ok;
    }
    static bool select(Slot& slot, UINT page) { return file_page_select(*slot, page) == status_ok; }

    Slot first_, encoded_, file_;
    const WCHAR* file_name_ = nullptr;
};

class TiffPages final : public DocumentPages {
public:
    explicit TiffPages(const CLSID& encoder) : encoder_(encoder) {}

    int page_add(const PageRows& rows, const save_options& options, const CVellumcraft& holder) override {
        DepthBitmap page(rows, CVellumcraft::save_mode_tiff, options);
        if (page.status() != status_ok) return page.status();
        std::unique_ptr<KeptPage> kept(new (std::nothrow) KeptPage());
        if (!kept) return status_out_of_memory;
        kept->compression = tiff_compression(options, page.depth());
#if VELLUMCRAFT_PAGE_STREAMS
        (void)holder;
        const EncoderSettings settings(CVellumcraft::save_mode_tiff, options, page);
        if (!kept->stream.open()) return status_out_of_memory;
        if (page.bitmap().Save(kept->stream.get(), &encoder_, settings.parameters()) != Gdiplus::Ok)
            return status_save_failed;
#else
        kept->holder = holder;
        kept->rows = rows;
        kept->options = options;
#endif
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
        Gdiplus::Bitmap* first = bitmaps.first(*pages_[0]);
        if (!first) return status_save_failed;
        const ComposeParameters begin(Gdiplus::EncoderValueMultiFrame, compression_of(*pages_[0], *first));
        if (first->Save(path, &encoder_, begin.get()) != Gdiplus::Ok) return status_save_failed;
        for (std::size_t i = 1; i < pages_.size(); ++i) {
            Gdiplus::Bitmap* page = bitmaps.next(*pages_[i]);
            if (!page) return status_save_failed;
            const ComposeParameters next(Gdiplus::EncoderValueFrameDimensionPage, compression_of(*pages_[i], *page));
            if (first->SaveAdd(page, next.get()) != Gdiplus::Ok) return status_save_failed;
        }
        const ComposeParameters flush(Gdiplus::EncoderValueFlush, 0);
        return first->SaveAdd(flush.get()) == Gdiplus::Ok ? status_ok : status_save_failed;
    }

    UINT page_count() const override { return static_cast<UINT>(pages_.size()); }

private:
    // What a page asks to be encoded with where GDI+ encodes it again: its options' compression, or a
    // file's page its own.
    static ULONG compression_of(const KeptPage& kept, Gdiplus::Bitmap& shown) {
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
