// A host's pdf_settings, checked and turned into the document's own: the one reading of them for both public
// roads to a PDF, CPdfDocument and CDocumentWriter.
#include "pdf_document.h"

namespace Vellumcrafting::pdf {
namespace {

bool settings_known(const pdf_settings& given) {
    const bool depth_known = given.depth == save_options::depth_auto || given.depth == save_options::depth_default ||
                             given.depth == save_options::depth_1 || given.depth == save_options::depth_8 ||
                             given.depth == save_options::depth_24;
    return given.quality >= 0 && given.quality <= 100 && depth_known &&
           !(given.quality > 0 && given.depth == save_options::depth_1) && given.paper >= pdf_settings::paper_own &&
           given.paper <= pdf_settings::paper_letter;
}

Paper paper_of(pdf_settings::paper_size paper) {
    return paper == pdf_settings::paper_a4       ? Paper::a4
           : paper == pdf_settings::paper_letter ? Paper::letter
                                                 : Paper::own_size;
}

}  // namespace

int document_settings_of(const pdf_settings& given, DocumentSettings& chosen) {
    if (!settings_known(given)) return status_unsupported_save_options;
    chosen = DocumentSettings{};
    chosen.quality = given.quality;
    chosen.depth = given.depth == save_options::depth_default ? save_options::depth_24 : given.depth;
    chosen.paper = paper_of(given.paper);
    // The texts are copied: the host's may go once the document has begun.
    if (given.title) chosen.title = given.title;
    if (given.author) chosen.author = given.author;
    return status_ok;
}

}  // namespace Vellumcrafting::pdf
