/*
 * Decides whether a save covers the whole document, and writes such a document through one
 * CDocumentWriter. Unedited pages are taken from the source file in runs, and edited ones are
 * encoded from their image objects, in page order.
 */
#include "document_save.h"

#include "file_extension.h"

namespace vcview {

bool saves_whole_document(const std::string& path, UINT pages) {
    if (pages < 2) return false;
    Vellumcrafting::CVellumcraft::save_mode mode = Vellumcrafting::CVellumcraft::save_mode_none;
    Vellumcrafting::CVellumcraft().get_save_mode(vchost::upper_extension(path).c_str(), mode);
    return mode == Vellumcrafting::CVellumcraft::save_mode_tiff;
}

int save_document(const std::string& source, UINT pages, const std::map<UINT, Vellumcrafting::CVellumcraft>& edited,
                  const std::string& target, Vellumcrafting::CDocumentWriter::document_format format) {
    Vellumcrafting::CDocumentWriter writer;
    int status = writer.document_begin(target.c_str(), static_cast<UINT>(target.size()), format);
    // Runs of pages the user left alone go in as the file holds them; each edited page as it is now.
    UINT run_start = 0;
    // The loop runs one past the last page to write out the final run. With 5 pages and page 2
    // edited, pass 2 adds pages 0 and 1, then page 2 itself; pass 5 adds pages 3 and 4.
    for (UINT page = 0; page <= pages && status == Vellumcrafting::status_ok; ++page) {
        const auto found = edited.find(page);
        if (page < pages && found == edited.end()) continue;
        // No run is pending when the first page is edited or two edited pages are neighbours.
        if (page > run_start)
            status = writer.pages_add_from_file(source.c_str(), static_cast<UINT>(source.size()), run_start,
                                                page - run_start);
        if (status == Vellumcrafting::status_ok && page < pages) status = writer.page_add(found->second);
        run_start = page + 1;
    }
    return status == Vellumcrafting::status_ok ? writer.document_end() : status;
}

}  // namespace vcview
