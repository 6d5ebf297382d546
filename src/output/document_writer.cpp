// The document writer: the target's path, and the pages of the format begun, composed at the end into a
// file that replaces the target whole.
#include <cstring>
#include <new>

#include "../acquire/page_selection.h"
#include "../frame/failure_record.h"
#include "../frame/page_bitmap_info.h"
#include "../frame/wide_path.h"
#include "document_pages.h"
#include "file_pages.h"
#include "file_replacement.h"
#include "output_text.h"
#include "pdf/pdf_document.h"

namespace Vellumcrafting {

class CDocumentWriter::document {
public:
    std::unique_ptr<WCHAR[]> target;
    std::unique_ptr<DocumentPages> pages;
    // A PDF's pages go into its file as they come, through the PDF writer.
    std::unique_ptr<pdf::PdfDocument> pdf;
};

namespace {

std::unique_ptr<WCHAR[]> copy_of(const WCHAR* text) {
    std::size_t length = 0;
    while (text[length]) ++length;
    std::unique_ptr<WCHAR[]> copy(new (std::nothrow) WCHAR[length + 1]);
    if (copy) std::memcpy(copy.get(), text, (length + 1) * sizeof(WCHAR));
    return copy;
}

}  // namespace

CDocumentWriter::CDocumentWriter() : state(nullptr) {}

CDocumentWriter::~CDocumentWriter() { document_abandon(); }

void CDocumentWriter::tiff_encoder(CLSID& identifier) {
    identifier = CLSID{};
    CVellumcraft::find_encoder(VELLUMCRAFT_WIDE("TIFF"), identifier);
}

void CDocumentWriter::page_of(const CVellumcraft& image, HGLOBAL& block, BITMAPINFOHEADER& header, POINT& resolution) {
    block = image.image_DIB;
    header = image.DIB_header;
    resolution = image.image_resolution;
}

int CDocumentWriter::document_begin(const char* path, UINT length, document_format format) {
    const WidePath wide(path, length);
    if (wide.status() != status_ok) return wide.status();
    return document_begin(wide.name(), format);
}

int CDocumentWriter::document_begin(const WCHAR* path, document_format format) {
    // A PDF begun by its format alone takes the default settings.
    if (format == document_format_pdf) return document_begin(path, pdf_settings{});
    return failure::settle([&] {
        document_abandon();
        if (!path || !path[0]) return status_null_pointer;
        if (format != document_format_tiff) return status_unsupported_save_mode;
        std::unique_ptr<document> begun(new (std::nothrow) document());
        if (!begun) return status_out_of_memory;
        begun->target = copy_of(path);
        if (!begun->target) return status_out_of_memory;
        // The encoder is looked up once the first page comes: beginning needs no GDI+.
        state = begun.release();
        return status_ok;
    }());
}

int CDocumentWriter::document_begin(const char* path, UINT length, const pdf_settings& settings) {
    const WidePath wide(path, length);
    if (wide.status() != status_ok) return wide.status();
    return document_begin(wide.name(), settings);
}

int CDocumentWriter::document_begin(const WCHAR* path, const pdf_settings& settings) {
    return failure::settle(begin_pdf(path, settings));
}

int CDocumentWriter::begin_pdf(const WCHAR* path, const pdf_settings& settings) {
    document_abandon();
    if (!path || !path[0]) return status_null_pointer;
    pdf::DocumentSettings chosen;
    const int known = pdf::document_settings_of(settings, chosen);
    if (known != status_ok) return known;
    std::unique_ptr<document> begun(new (std::nothrow) document());
    if (!begun) return status_out_of_memory;
    begun->target = copy_of(path);
    begun->pdf.reset(new (std::nothrow) pdf::PdfDocument);
    if (!begun->target || !begun->pdf) return status_out_of_memory;
    // A PDF's pages go into its new file as they come: it is made now, beside the target.
    const int opened = begun->pdf->begin(path, chosen);
    if (opened != status_ok) return opened;
    state = begun.release();
    return status_ok;
}

int CDocumentWriter::pages_ready() {
    if (state->pages) return status_ok;
    CLSID encoder{};
    tiff_encoder(encoder);
    state->pages = make_tiff_pages(encoder);
    return state->pages ? status_ok : status_out_of_memory;
}

int CDocumentWriter::page_add(const CVellumcraft& image, const save_options& options) {
    SetLastError(0);
    return failure::settle(add_image_page(image, options));
}

int CDocumentWriter::add_image_page(const CVellumcraft& image, const save_options& options) {
    if (!state) return status_save_failed;
    if (state->pdf) return state->pdf->add_image_page(image, options);
    const int ready = pages_ready();
    if (ready != status_ok) return ready;
    const int checked = check_save_options(CVellumcraft::save_mode_tiff, options);
    if (checked != status_ok) return checked;
    PageRows page{};
    HGLOBAL block = nullptr;
    page_of(image, block, page.header, page.resolution);
    if (!block) return status_null_pointer;
    page.pixels = page_pixels(block);
    return state->pages->page_add(page, options);
}

namespace {

// Opens the file for its facts and counts its pages as a load counts them: status_ok, or the failure of
// the open.
int count_file_pages(const WCHAR* path, UINT& count) {
    count = 0;
    Gdiplus::Image source(path, FALSE);
    const Gdiplus::Status opened = source.GetLastStatus();
    if (opened != Gdiplus::Ok) return status_of_decoding(opened);
    return count_frames(source, count) ? status_ok : status_out_of_memory;
}

}  // namespace

int CDocumentWriter::file_page_count_get(const char* path, UINT length, UINT& count) {
    count = 0;
    const WidePath wide(path, length);
    if (wide.status() != status_ok) return wide.status();
    SetLastError(0);
    return failure::settle(count_file_pages(wide.name(), count));
}

int CDocumentWriter::pages_add_from_file(const char* path, UINT length, UINT first_page, UINT count) {
    if (!state) return failure::settle(status_save_failed);
    SetLastError(0);
    if (state->pdf) return failure::settle(state->pdf->add_file_pages(path, length, first_page, count));
    const WidePath wide(path, length);
    if (wide.status() != status_ok) return wide.status();
    return failure::settle(add_tiff_file_pages(wide.name(), first_page, count));
}

int CDocumentWriter::add_tiff_file_pages(const WCHAR* path, UINT first_page, UINT count) {
    const int ready = pages_ready();
    if (ready != status_ok) return ready;
    UINT pages = 0;
    const int counted = count_file_pages(path, pages);
    if (counted != status_ok) return counted;
    if (first_page >= pages || (count != all_pages && (count == 0 || count > pages - first_page)))
        return status_no_such_page;
    std::shared_ptr<const WCHAR> file(copy_of(path).release(), std::default_delete<const WCHAR[]>());
    if (!file) return status_out_of_memory;
    return state->pages->pages_add_from_file(file, first_page, count == all_pages ? pages - first_page : count);
}

int CDocumentWriter::document_end() {
    SetLastError(0);
    return failure::settle(end_document());
}

int CDocumentWriter::end_document() {
    if (!state) return status_save_failed;
    const std::unique_ptr<document> ended(state);
    state = nullptr;
    if (ended->pdf) return ended->pdf->page_count() == 0 ? status_null_pointer : ended->pdf->finish();
    if (!ended->pages || ended->pages->page_count() == 0) return status_null_pointer;
    return write_replacing(ended->target.get(), [&ended](const WCHAR* path) {
        const int composed = ended->pages->compose(path);
        // The kept pages go before the move: nothing of the document holds the file any more.
        ended->pages.reset();
        return composed;
    });
}

void CDocumentWriter::document_abandon() {
    delete state;
    state = nullptr;
}

void CDocumentWriter::page_count_get(UINT& count) const {
    if (state && state->pdf)
        count = static_cast<UINT>(state->pdf->page_count());
    else
        count = state && state->pages ? state->pages->page_count() : 0;
}

}  // namespace Vellumcrafting
