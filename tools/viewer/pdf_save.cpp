#include "pdf_save.h"

#include "file_extension.h"

namespace vcview {

using Vellumcrafting::CPdfDocument;
using Vellumcrafting::status_ok;

int save_document_as_pdf(const std::string& source, UINT pages,
                         const std::map<UINT, Vellumcrafting::CVellumcraft>& edited, const std::string& target) {
    CPdfDocument document;
    int status = document.begin(target.c_str(), static_cast<UINT>(target.size()), CPdfDocument::settings{});
    for (UINT page = 0; status == status_ok && page < pages; ++page) {
        const auto found = edited.find(page);
        status = found != edited.end() ? document.add_page(found->second)
                                       : document.add_file_page(source.c_str(), static_cast<UINT>(source.size()), page);
    }
    // A document that is not whole is given up with the object: the target keeps what it held.
    return status == status_ok ? document.finish() : status;
}

std::string pdf_path_beside(const std::string& path) {
    const std::size_t dot = vchost::extension_dot(path);
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ".pdf";
}

}  // namespace vcview
