// The C interface's PDF documents: a Vellumcrafting::CPdfDocument behind a handle.
#include "c_call.h"
#include "pdf_settings.h"

// A PDF is built by calls on one handle: begin with a path and settings, add pages from files or
// from image handles, then finish or abandon. Calls that answer a status pass through pdf_call(),
// which refuses a null handle and keeps exceptions from reaching C. The order of the calls isn't
// tracked here but left to the CPdfDocument.
struct vellumcraft_pdf {
    Vellumcrafting::CPdfDocument document;
};

namespace {

using Vellumcrafting::CPdfDocument;

// pdf_settings_of() casts the host's paper number without translating it, so unequal values would
// select a different paper size.
static_assert(VELLUMCRAFT_PAPER_OWN == CPdfDocument::paper_own);
static_assert(VELLUMCRAFT_PAPER_A4 == CPdfDocument::paper_a4);
static_assert(VELLUMCRAFT_PAPER_LETTER == CPdfDocument::paper_letter);

// Calls a member of the document that answers a status, with the C interface's refusals and catches.
template <typename Call>
int pdf_call(vellumcraft_pdf* pdf, Call&& call) noexcept {
    if (!pdf) return Vellumcrafting::status_null_pointer;
    try {
        return call(pdf->document);
    } catch (const std::bad_alloc&) {
        // Exhausted memory keeps its own status; the handler below gives every other exception the
        // save failure.
        return Vellumcrafting::status_out_of_memory;
    } catch (...) {
        return Vellumcrafting::status_save_failed;
    }
}

}  // namespace

vellumcraft_pdf* VELLUMCRAFT_CALL vellumcraft_pdf_create(void) { return new (std::nothrow) vellumcraft_pdf; }

void VELLUMCRAFT_CALL vellumcraft_pdf_destroy(vellumcraft_pdf* pdf) { delete pdf; }

int VELLUMCRAFT_CALL vellumcraft_pdf_begin(vellumcraft_pdf* pdf, const char* path, UINT length,
                                           const vellumcraft_pdf_settings* settings) {
    return pdf_call(pdf, [&](CPdfDocument& document) {
        // The converted settings are a temporary that lives until begin() returns, and its title
        // and author point into the host's memory.
        return document.begin(path, length, vccinterface::pdf_settings_of(settings));
    });
}

int VELLUMCRAFT_CALL vellumcraft_pdf_add_file_page(vellumcraft_pdf* pdf, const char* path, UINT length, UINT page) {
    return pdf_call(pdf, [&](CPdfDocument& document) { return document.add_file_page(path, length, page); });
}

int VELLUMCRAFT_CALL vellumcraft_pdf_add_page(vellumcraft_pdf* pdf, const vellumcraft_image* image) {
    return pdf_call(pdf, [&](CPdfDocument& document) {
        // pdf_call() knows nothing of the image, so its handle is tested here before object_of()
        // dereferences it.
        return image ? document.add_page(vccinterface::object_of(*image)) : Vellumcrafting::status_null_pointer;
    });
}

int VELLUMCRAFT_CALL vellumcraft_pdf_finish(vellumcraft_pdf* pdf) {
    return pdf_call(pdf, [](CPdfDocument& document) { return document.finish(); });
}

void VELLUMCRAFT_CALL vellumcraft_pdf_abandon(vellumcraft_pdf* pdf) {
    if (pdf) pdf->document.abandon();
}

UINT VELLUMCRAFT_CALL vellumcraft_pdf_page_count(const vellumcraft_pdf* pdf) {
    UINT count = 0;
    // With a null handle the count stays 0.
    if (pdf) pdf->document.page_count_get(count);
    return count;
}
