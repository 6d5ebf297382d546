/*
 * Writes numbered PDF objects one after another into an OutputFile and notes the offset at which
 * each begins, so that the cross-reference table can be written last. The calls go begin(),
 * add_page() for each page, then finish(); mark() and roll_back() may come between pages. An
 * object's number is reserved apart from its writing, so objects can refer to others that come
 * later in the file. A false return can leave part of an object behind, which the caller must
 * rewind or give up with the file.
 */
#include "pdf_container.h"

#include <cmath>
#include <memory>
#include <new>

#include "VellumcraftVersion.h"

namespace Vellumcrafting::pdf {
namespace {

// Fixed numbers, so that a page can name the page tree as its parent although finish() writes the
// tree after all pages.
constexpr DWORD catalog = 1, page_tree = 2, information = 3;
constexpr DWORD copy_piece = 256u << 10;
// A binary comment on the second line tells transfer programs that the file is not text.
constexpr char header[] = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";

std::string number(ULONGLONG value) { return std::to_string(value); }
std::string reference(DWORD object) { return number(object) + " 0 R"; }

std::string hex_bytes(const BYTE* bytes, std::size_t count) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

std::string colour_space(const PdfImage& image) {
    switch (image.colour) {
        case ColourSpace::grey:
            return "/DeviceGray";
        case ColourSpace::cmyk:
            return "/DeviceCMYK";
        case ColourSpace::indexed:
            // PDF wants the highest index here, not the number of colours: a palette of 768 bytes
            // holds 256 colours and gives 255. The palette must hold at least one colour of three
            // bytes, or the subtraction wraps.
            return "[/Indexed /DeviceRGB " + number(image.palette.size() / 3 - 1) + " <" +
                   hex_bytes(image.palette.data(), image.palette.size()) + ">]";
        case ColourSpace::rgb:
        default:
            return "/DeviceRGB";
    }
}

std::string filter_entries(const PdfImage& image) {
    switch (image.filter) {
        case Filter::dct:
            // Each pair "1 0" turns one of the four components round, so that ink stored inverted
            // is read the right way.
            return std::string("/Filter /DCTDecode") + (image.inverted_cmyk ? " /Decode [1 0 1 0 1 0 1 0]" : "");
        case Filter::ccitt_g4:
            return "/Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns " + number(image.width) + " /Rows " +
                   number(image.height) + (image.black_is_1 ? " /BlackIs1 true" : "") + " >>";
        case Filter::flate_png:
        default:
            // Predictor 15 says that every row starts with a PNG filter byte, which lets PNG's
            // compressed data be copied without being decoded.
            return "/Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors " + number(image.components) +
                   " /BitsPerComponent " + number(image.bits_per_component) + " /Columns " + number(image.width) +
                   " >>";
    }
}

std::string two_digits(int value) {
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10);
}

std::string date(const SYSTEMTIME& t) {
    return "(D:" + number(t.wYear) + two_digits(t.wMonth) + two_digits(t.wDay) + two_digits(t.wHour) +
           two_digits(t.wMinute) + two_digits(t.wSecond) + "Z)";
}

}  // namespace

// Rounds to ten-thousandths as an integer and builds the text from whole numbers, so no locale's
// decimal comma can get in. 12.05 becomes 120500, split into 12 and 500; 500 is padded to "0500",
// trimmed to "05", and gives "12.05". The value times 10,000 has to fit a ULONGLONG.
std::string real_number(double value) {
    if (!std::isfinite(value)) return "0";
    const bool negative = value < 0;
    const auto scaled = static_cast<ULONGLONG>(std::fabs(value) * 10000.0 + 0.5);
    // The sign depends on the rounded value too: -0.00001 rounds to zero and is written "0", not
    // "-0".
    std::string text = (negative && scaled ? "-" : "") + number(scaled / 10000);
    ULONGLONG fraction = scaled % 10000;
    if (fraction) {
        std::string digits = number(fraction);
        // Without the leading zeros, 0.05 would read as 0.5.
        digits.insert(0, 4 - digits.size(), '0');
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return text;
}

// "A" becomes <FEFF0041>. In hexadecimal, parentheses and backslashes in a title need no escaping.
std::string text_string(const std::basic_string<WCHAR>& text) {
    std::string bytes = "\xFE\xFF";
    for (WCHAR unit : text) {
        bytes += static_cast<char>(static_cast<unsigned>(unit) >> 8);
        bytes += static_cast<char>(static_cast<unsigned>(unit) & 0xFF);
    }
    return "<" + hex_bytes(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()) + ">";
}

// The number is the index of the new entry in offsets_. The zero stands until start_object() fills
// it in, which must happen before finish() writes the table.
DWORD PdfContainer::new_object() {
    offsets_.push_back(0);
    return static_cast<DWORD>(offsets_.size() - 1);
}

bool PdfContainer::start_object(DWORD object) {
    // Taken before the write, because the table has to point at the first digit of the object's
    // number.
    offsets_[object] = out_.offset();
    return out_.write(number(object) + " 0 obj\n");
}

// The size less one leaves out the literal's closing NUL.
bool PdfContainer::begin() { return out_.write(header, sizeof header - 1); }

// /Length counts the data alone; the line break before "endstream" is not part of it.
bool PdfContainer::write_stream(DWORD object, const std::string& dictionary, const std::string& data) {
    return start_object(object) &&
           out_.write("<< " + dictionary + " /Length " + number(data.size()) + " >>\nstream\n") && out_.write(data) &&
           out_.write("\nendstream\nendobj\n");
}

bool PdfContainer::write_image(DWORD object, const PdfImage& image, ByteSource& source) {
    // The length is written ahead of the data, so data_length() must equal what the extents copied
    // below add up to.
    const std::string dictionary = "<< /Type /XObject /Subtype /Image /Width " + number(image.width) + " /Height " +
                                   number(image.height) + " /ColorSpace " + colour_space(image) +
                                   " /BitsPerComponent " + number(image.bits_per_component) + " " +
                                   filter_entries(image) + " /Length " + number(image.data_length()) + " >>\nstream\n";
    if (!start_object(object) || !out_.write(dictionary)) return false;
    // One buffer for every image of the document: a page's data pass through it piece by piece.
    if (!piece_) piece_.reset(new (std::nothrow) BYTE[copy_piece]);
    if (!piece_) return false;
    for (const Extent& extent : image.extents) {
        // An extent of 600,000 bytes goes through as 262,144, 262,144 and 75,712.
        for (ULONGLONG done = 0; done < extent.length;) {
            const DWORD size =
                static_cast<DWORD>(extent.length - done < copy_piece ? extent.length - done : copy_piece);
            if (!source.read_at(extent.offset + done, piece_.get(), size) || !out_.write(piece_.get(), size))
                return false;
            done += size;
        }
    }
    return out_.write("\nendstream\nendobj\n");
}

// Writes the images, then the content stream that draws them, then the page object that ties them
// together. The page enters pages_ only at the end, so a failure keeps it out of the page tree,
// though its reserved numbers and written bytes remain until they are rolled back.
bool PdfContainer::add_page(const PageImages& page, ByteSource& source, const PagePlacement& placement) {
    if (page.images.empty()) return false;
    // Numbers are reserved in a different order from the writing: a first page with two images has
    // page 4, contents 5 and images 6 and 7, written as 6, 7, 5, 4.
    const DWORD page_object = new_object();
    const DWORD contents = new_object();
    std::string content, names;
    const double rows = static_cast<double>(page.height());
    // PDF measures y upwards from the bottom of the page, so the stack starts at the upper edge
    // and each image's height is taken off.
    double top = placement.y + placement.height;
    for (std::size_t i = 0; i < page.images.size(); ++i) {
        const PdfImage& image = page.images[i];
        const DWORD object = new_object();
        if (!write_image(object, image, source)) return false;
        // Each image gets its share of the rows: with 3,000 rows on 300 points, images of 1,000
        // and 2,000 rows get 100 and 200 points, and with y at 0 their lower edges lie at 200 and
        // 0.
        const double height = placement.height * image.height / rows;
        top -= height;
        const std::string name = "/Im" + number(i);
        // An image is drawn in a unit square, which the matrix stretches to its size and moves to
        // its lower left corner; q and Q keep that from affecting the next image.
        content += "q " + real_number(placement.width) + " 0 0 " + real_number(height) + " " +
                   real_number(placement.x) + " " + real_number(top) + " cm " + name + " Do Q\n";
        names += name + " " + reference(object) + " ";
    }
    if (!write_stream(contents, "", content)) return false;
    const std::string dictionary = "<< /Type /Page /Parent " + reference(page_tree) + " /MediaBox [0 0 " +
                                   real_number(placement.page_width) + " " + real_number(placement.page_height) +
                                   "] /Resources << /XObject << " + names + ">> >> /Contents " + reference(contents) +
                                   " >>\nendobj\n";
    if (!start_object(page_object) || !out_.write(dictionary)) return false;
    pages_.push_back(page_object);
    return true;
}

// Shortening offsets_ frees the object numbers along with the bytes, so pages added later reuse
// them and the table has no gaps. The mark must come from this document and be no later than its
// present state.
bool PdfContainer::roll_back(const Mark& to) {
    pages_.resize(to.pages);
    offsets_.resize(to.objects);
    return out_.rewind(to.offset);
}

bool PdfContainer::finish(const DocumentInformation& info) {
    std::string kids;
    for (DWORD page : pages_) kids += reference(page) + " ";
    if (!start_object(page_tree) ||
        !out_.write("<< /Type /Pages /Kids [" + kids + "] /Count " + number(pages_.size()) + " >>\nendobj\n"))
        return false;
    if (!start_object(catalog) || !out_.write("<< /Type /Catalog /Pages " + reference(page_tree) + " >>\nendobj\n"))
        return false;
    std::string entries = "/Producer (Vellumcraft " VELLUMCRAFT_VERSION_STRING ") /CreationDate " + date(info.when) +
                          " /ModDate " + date(info.when);
    if (!info.title.empty()) entries += " /Title " + text_string(info.title);
    if (!info.author.empty()) entries += " /Author " + text_string(info.author);
    if (!start_object(information) || !out_.write("<< " + entries + " >>\nendobj\n")) return false;

    // Noted before the table is written, as startxref must give the table's own position.
    const ULONGLONG table = out_.offset();
    // Entry 0 is the head of the free list that the format requires, and the count includes it.
    std::string xref = "xref\n0 " + number(offsets_.size()) + "\n0000000000 65535 f \n";
    for (std::size_t object = 1; object < offsets_.size(); ++object) {
        std::string offset = number(offsets_[object]);
        // Readers find entries by position, so each is 20 bytes, with the offset padded to ten
        // digits: 1234 becomes 0000001234. The space before the line break is one of the 20.
        xref += std::string(10 - (offset.size() < 10 ? offset.size() : 10), '0') + offset + " 00000 n \n";
    }
    xref += "trailer\n<< /Size " + number(offsets_.size()) + " /Root " + reference(catalog) + " /Info " +
            reference(information) + " >>\nstartxref\n" + number(table) + "\n%%EOF\n";
    return out_.write(xref);
}

}  // namespace Vellumcrafting::pdf
