// The pages of a document being written, in one format: each page encoded as it is added and kept as a
// compressed stream, and the whole composed into a file at the end. CDocumentWriter holds one for the
// document begun; each format of document is one implementation.
#pragma once

#include <memory>

#include "Vellumcraft.h"
#include "page_encoding.h"

namespace Vellumcrafting {

class DocumentPages {
public:
    virtual ~DocumentPages() = default;
    // Encodes the page of `holder` with the options and keeps it: status_ok or the failure
    // (CDocumentWriter::page_add()).
    virtual int page_add(const PageRows& page, const save_options& options, const CVellumcraft& holder) = 0;
    // Keeps `count` pages of the file from `first` on (counted already), to be read when composing.
    virtual int pages_add_from_file(std::shared_ptr<const WCHAR> file, UINT first, UINT count) = 0;
    // Writes the document of every page kept to the path (the file GDI+ writes, not the target) and closes
    // it: status_ok, or status_save_failed and whatever GDI+ wrote is the caller's to remove.
    virtual int compose(const WCHAR* path) = 0;
    virtual UINT page_count() const = 0;
};

// A TIFF's pages, encoded by the encoder of that class identifier.
std::unique_ptr<DocumentPages> make_tiff_pages(const CLSID& encoder);

}  // namespace Vellumcrafting
