// The public face of a PDF document: the object owns one document writer, made at the first begin().
#include <new>

#include "pdf_document.h"

namespace Vellumcrafting {
namespace {

pdf::PdfDocument* writer_of(void* document) { return static_cast<pdf::PdfDocument*>(document); }

bool settings_known(const CPdfDocument::settings& options) {
    const bool depth_known = options.depth == save_options::depth_auto ||
                             options.depth == save_options::depth_default || options.depth == save_options::depth_1 ||
                             options.depth == save_options::depth_8 || options.depth == save_options::depth_24;
    return options.quality >= 0 && options.quality <= 100 && depth_known &&
           !(options.quality > 0 && options.depth == save_options::depth_1) &&
           options.paper >= CPdfDocument::paper_own && options.paper <= CPdfDocument::paper_letter;
}

pdf::Paper paper_of(CPdfDocument::paper_size paper) {
    return paper == CPdfDocument::paper_a4       ? pdf::Paper::a4
           : paper == CPdfDocument::paper_letter ? pdf::Paper::letter
                                                 : pdf::Paper::own_size;
}

}  // namespace

CPdfDocument::CPdfDocument() : document(nullptr) {}

CPdfDocument::~CPdfDocument() { delete writer_of(document); }

int CPdfDocument::begin(const char* path, UINT length, const settings& options) {
    abandon();
    if (!settings_known(options)) return status_unsupported_save_options;
    if (!document) document = new (std::nothrow) pdf::PdfDocument;
    if (!document) return status_out_of_memory;
    pdf::DocumentSettings chosen;
    chosen.quality = options.quality;
    chosen.depth = options.depth == save_options::depth_default ? save_options::depth_24 : options.depth;
    chosen.paper = paper_of(options.paper);
    if (options.title) chosen.title = options.title;
    if (options.author) chosen.author = options.author;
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
