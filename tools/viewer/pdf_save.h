// The viewer's Save as PDF: the open document, every page of it, into one PDF, the pages the user turned or
// inverted as they are now.
#pragma once

#include <map>
#include <string>

#include "Vellumcraft.h"

namespace vcview {

// Writes the `pages` pages of `source` into the PDF `target`, each page in `edited` from its image object and
// every other as the file holds it. The library's status; on failure nothing is written.
int save_document_as_pdf(const std::string& source, UINT pages,
                         const std::map<UINT, Vellumcrafting::CVellumcraft>& edited, const std::string& target);

// Where Save as PDF writes the document of `path` unless the user names another file: beside it, as NAME.pdf
// (the file's extension replaced, or .pdf added to a name without one).
std::string pdf_path_beside(const std::string& path);

}  // namespace vcview
