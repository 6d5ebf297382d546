#include "pdf_save.h"

#include "document_save.h"
#include "file_extension.h"

namespace vcview {

int save_document_as_pdf(const std::string& source, UINT pages,
                         const std::map<UINT, Vellumcrafting::CVellumcraft>& edited, const std::string& target) {
    // The document writer's road, as for a TIFF: runs of pages the user left alone as the file holds them.
    return save_document(source, pages, edited, target, Vellumcrafting::CDocumentWriter::document_format_pdf);
}

std::string pdf_path_beside(const std::string& path) {
    const std::size_t dot = vchost::extension_dot(path);
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ".pdf";
}

}  // namespace vcview
