/*
 * Derives the PDF's path from the document's: "scan.tif" gives "scan.pdf", "scan" gives
 * "scan.pdf".
 */
#include "pdf_save.h"

#include "file_extension.h"

namespace vcview {

std::string pdf_path_beside(const std::string& path) {
    const std::size_t dot = vchost::extension_dot(path);
    return (dot == std::string::npos ? path : path.substr(0, dot)) + ".pdf";
}

}  // namespace vcview
