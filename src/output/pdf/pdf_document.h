// A PDF document of image pages, written page by page as the host adds them into a new file beside the
// target, which takes the target's name at finish() and not before: the host sees the whole file or none.
//
// A page from a file goes in as the file holds it wherever PDF's filters take the data as they are (a JPEG,
// a G4 TIFF page, a PNG without alpha); any other page is decoded and goes in as an image object's page.
// An image object's page is encoded by GDI+'s own encoders into memory (G4 from the TIFF encoder, PNG's IDAT
// data for Flate, or JPEG where the host asks for a quality) and taken apart by the same page readers.
#pragma once

#include <memory>
#include <string>

#include "carried_pages.h"
#include "output_file.h"
#include "page_placement.h"

namespace Vellumcrafting::pdf {

struct DocumentSettings {
    Paper paper = Paper::own_size;
    std::int32_t quality = 0;  // 1 to 100: image objects' pages as JPEG at that quality; 0: lossless
    save_options::depth_kind depth = save_options::depth_auto;  // of image objects' pages
    std::basic_string<WCHAR> title, author;
};

// The host's settings as the document takes them (depth_default as 24; the texts copied): status_ok, or
// status_unsupported_save_options for a quality, depth or paper not listed, `chosen` then untouched.
int document_settings_of(const pdf_settings& given, DocumentSettings& chosen);

class PdfDocument {
public:
    PdfDocument() = default;
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Starts the document for the target path (ANSI code page, length bytes). The target is not touched.
    int begin(const char* path, UINT length, const DocumentSettings& settings);
    // As above, for a NUL-terminated UTF-16 path.
    int begin(const WCHAR* path, const DocumentSettings& settings);
    // Adds page `page` (from 0) of an image file; a page that can't be read adds nothing and answers the
    // status loading it answers. Needs GDI+ where the page is decoded.
    int add_file_page(const char* path, UINT length, UINT page);
    // Adds `count` pages of an image file from page `first` on (every page to the last for all_pages), all
    // of them or, at the first that can't be read or isn't there, none: the pages added before it are
    // taken back, and that page's status answered.
    static constexpr UINT all_pages = 0xFFFFFFFFu;
    int add_file_pages(const char* path, UINT length, UINT first, UINT count);
    // Adds the object's page as it holds it now, as the settings ask. Needs GDI+.
    int add_image_page(const CVellumcraft& image);
    // As above, with a page's own options: a quality for JPEG, a depth, each left at its default taking the
    // settings'; a compression is refused.
    int add_image_page(const CVellumcraft& image, const save_options& options);
    // Writes the end of the document and gives it the target's name; the document is closed either way.
    int finish();
    // Gives the document up: its file is deleted and the target stays as it was.
    void abandon();

    bool is_open() const { return container_ != nullptr; }
    std::size_t page_count() const { return container_ ? container_->page_count() : 0; }

private:
    int add_carried_page(const PageImages& page, ByteSource& source);
    int add_encoded_page(const CVellumcraft& image, PageImages& page, ByteSource& source);
    // Where to look for the page of a TIFF: from the last page found when the file is the one read last
    // (the same path and size), else from its first directory.
    TiffPagePlace& place_in(const WCHAR* path, const SourceFile& source);
    void forget_source();

    DocumentSettings settings_;
    OutputFile out_;
    std::unique_ptr<PdfContainer> container_;
    DocumentInformation information_;
    // The file of the last page read and where its last TIFF page lay, so that the next page of the same file
    // is found from there. The file itself is closed after each page: the host may change or replace it.
    std::basic_string<WCHAR> source_path_;
    ULONGLONG source_size_ = 0;
    TiffPagePlace tiff_place_;
};

}  // namespace Vellumcrafting::pdf
