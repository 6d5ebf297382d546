// The public face of a PDF document: the object owns one document writer, made at the first begin().
#include <new>

#include "../../frame/failure_record.h"
#include "../../frame/wide_path.h"
#include "pdf_document.h"

namespace Vellumcrafting {
namespace {

// The object holds its writer as a bare void pointer, set only from the new in begin(), so this
// cast gives back the type it was made with.
pdf::PdfDocument* writer_of(void* document) { return static_cast<pdf::PdfDocument*>(document); }

}  // namespace

CPdfDocument::CPdfDocument() : document(nullptr) {}

CPdfDocument::~CPdfDocument() { delete writer_of(document); }

int CPdfDocument::begin(const char* path, UINT length, const settings& options) {
    // An open document is given up before the new settings are looked at, so a begin that is then
    // refused leaves none open.
    abandon();
    pdf::DocumentSettings chosen;
    const int known = pdf::document_settings_of(options, chosen);
    if (known != status_ok) return failure::settle(known);
    // The writer is made once and reused by later documents; nothrow turns a failed allocation
    // into a status.
    if (!document) document = new (std::nothrow) pdf::PdfDocument;
    if (!document) return failure::settle(status_out_of_memory);
    // A path that can't be converted is recorded by its conversion.
    const WidePath wide(path, length);
    if (wide.status() != status_ok) return wide.status();
    SetLastError(0);
    return failure::settle(writer_of(document)->begin(wide.name(), chosen));
}

int CPdfDocument::add_file_page(const char* path, UINT length, UINT page) {
    SetLastError(0);
    // Before the first begin that gets as far as making a writer there is nothing to add to, and
    // the answer is status_null_pointer.
    return failure::settle(document ? writer_of(document)->add_file_page(path, length, page) : status_null_pointer);
}

int CPdfDocument::add_page(const CVellumcraft& image) {
    SetLastError(0);
    return failure::settle(document ? writer_of(document)->add_image_page(image) : status_null_pointer);
}

int CPdfDocument::finish() {
    SetLastError(0);
    return failure::settle(document ? writer_of(document)->finish() : status_null_pointer);
}

void CPdfDocument::abandon() {
    // Without a writer this does nothing, which lets begin() call it first.
    if (document) writer_of(document)->abandon();
}

void CPdfDocument::page_count_get(UINT& count) const {
    count = document ? static_cast<UINT>(writer_of(document)->page_count()) : 0;
}

}  // namespace Vellumcrafting
