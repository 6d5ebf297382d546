// The PDF container of a document of image pages: the header, each page's image objects, content stream and
// page object as the page is added, and at the end the page tree, the catalog, the document information,
// the cross-reference table with each object's exact offset, and the trailer. Nothing is compressed here:
// the images come encoded, and the rest is a few hundred bytes a page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "output_file.h"
#include "pdf_image.h"

namespace Vellumcrafting::pdf {

// Where a page's images go, in points: the page's size, and the rectangle the stacked images fill.
struct PagePlacement {
    double page_width = 0, page_height = 0;
    double x = 0, y = 0, width = 0, height = 0;
};

struct DocumentInformation {
    std::basic_string<WCHAR> title, author;  // left out where empty
    SYSTEMTIME when{};                       // UTC
};

class PdfContainer {
public:
    explicit PdfContainer(OutputFile& out) : out_(out) {}

    bool begin();
    // Writes the page's images with their data read from source, its content stream and its page object.
    bool add_page(const PageImages& page, ByteSource& source, const PagePlacement& placement);
    // Writes the page tree, the catalog, the information, the cross-reference table and the trailer.
    bool finish(const DocumentInformation& information);
    std::size_t page_count() const { return pages_.size(); }

    // Where the document stands, to come back to: its pages, its objects and its bytes.
    struct Mark {
        std::size_t pages, objects;
        ULONGLONG offset;
    };
    Mark mark() const { return {pages_.size(), offsets_.size(), out_.offset()}; }
    // Takes back every page added since the mark, as if they had never been.
    bool roll_back(const Mark& to);

private:
    DWORD new_object();
    bool start_object(DWORD number);
    bool write_image(DWORD number, const PdfImage& image, ByteSource& source);
    bool write_stream(DWORD number, const std::string& dictionary, const std::string& data);

    OutputFile& out_;
    std::vector<ULONGLONG> offsets_{0, 0, 0, 0};  // by object number; 1 catalog, 2 page tree, 3 information
    std::vector<DWORD> pages_;
    std::unique_ptr<BYTE[]> piece_;
};

// A number as PDF writes reals: at most four decimals, no exponent, whatever the C locale says.
std::string real_number(double value);
// A PDF text string of UTF-16 text: big-endian with its byte-order mark, in hexadecimal.
std::string text_string(const std::basic_string<WCHAR>& text);

}  // namespace Vellumcrafting::pdf
