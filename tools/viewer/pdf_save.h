// The viewer's Save as PDF writes the open document through save_document() as a PDF; here is where it goes.
#pragma once

#include <string>

namespace vcview {

// Where Save as PDF writes the document of `path` unless the user names another file: beside it, as NAME.pdf
// (the file's extension replaced, or .pdf added to a name without one).
std::string pdf_path_beside(const std::string& path);

}  // namespace vcview
