// The public face of a PDF document: the object owns one document writer, made at the first begin().
#include <new>

#include "pdf_document.h"

namespace Vellumcrafting {
namespace {

pdf::PdfDocument* writer_of(void* document) { return static_cast<pdf::PdfDocument*>(document); }

}  // namespace

CPdfDocument::CPdfDocument() : document(nullptr) {}

CPdfDocument::~CPdfDocument() { delete writer_of(document); }

int CPdfDocument::begin(const char* path, UINT length, const settings& options) {
    abandon();
    pdf::DocumentSettings chosen;
    const int known = pdf::document_settings_of(options, chosen);
    if (known != status_ok) return known;
    if (!document) document = new (std::nothrow) pdf::PdfDocument;
    if (!document) return status_out_of_memory;
    return writer_of(document)->begin(path, length, chosen);
}

int CPdfDocument::add_file_page(const char* path, UINT length, UINT page) {
    return document ? writer_of(document)->add_file_page(path, length, page) : status_null_pointer;
}

int CPdfDocument::add_page(const CVellumcraft& image) {
    return document ? writer_of(document)->add_image_page(image) : status_null_pointer;
}

int CPdfDocument::finish() { return document ? writer_of(document)->finish() : status_null_pointer; }

void CPdfDocument::abandon() {
    if (document) writer_of(document)->abandon();
}

void CPdfDocument::page_count_get(UINT& count) const {
    count = document ? static_cast<UINT>(writer_of(document)->page_count()) : 0;
}

}  // namespace Vellumcrafting
