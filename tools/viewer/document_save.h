// Saving a document of many pages from the viewer: the whole document written anew, the pages the user
// turned or inverted in their places, every other page taken from the open file as it is.
#pragma once

#include <map>
#include <string>

#include "Vellumcraft.h"

namespace vcview {

// Whether a save to this path writes the whole document: a TIFF, of an open file of several pages.
bool saves_whole_document(const std::string& path, UINT pages);

// Writes the `pages` pages of `source` into `target` (which may be `source` itself), each page in `edited`
// encoded from its image object instead, as a document of `format`. The library's status; on failure the
// target is left as it was.
int save_document(
    const std::string& source, UINT pages, const std::map<UINT, Vellumcrafting::CVellumcraft>& edited,
    const std::string& target,
    Vellumcrafting::CDocumentWriter::document_format format = Vellumcrafting::CDocumentWriter::document_format_tiff);

}  // namespace vcview
