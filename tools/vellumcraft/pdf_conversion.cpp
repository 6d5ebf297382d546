/*
 * Writes PDFs for convert, from one page of one file or from all pages of several. writes_pdf() is
 * a light scan that tells whether the arguments name a PDF as the target; convert_to_pdf() does
 * the work. It has parse() check the whole command line into a PdfRequest before the document is
 * begun, then adds page after page and finishes the document. A page that can't be added abandons
 * the document and ends the run with a failure.
 */
#include "pdf_conversion.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Vellumcraft.h"
#include "file_extension.h"
#include "number_option.h"
#include "save_option_flags.h"

namespace vctool {
namespace {

using Vellumcrafting::CPdfDocument;
using Vellumcrafting::CVellumcraft;

// Any 32-bit count of quarter turns is accepted; whether the page needs an edit is decided on the
// count modulo 4.
constexpr NumberOption rotate_option{"--rotate", "N", 0, 0xffffffffll};

// After parse() the settings may hold a pointer into `title`, so the request must stay in place
// and its title unchanged for as long as the settings are used. Copying the struct would leave the
// copy pointing at the first one's text.
struct PdfRequest {
    std::vector<std::string> inputs;
    std::string target;
    bool document = false;
    bool page_given = false;
    UINT page = 0;
    UINT quarter_turns = 0;
    bool invert = false;
    CPdfDocument::settings settings;
    std::basic_string<WCHAR> title;
};

// Converts from the system's ANSI code page in two calls, the first to learn the length and the
// second to fill the string. The length is passed explicitly, so no terminating null is counted.
// Text that can't be converted gives an empty string, which parse() treats as no title.
std::basic_string<WCHAR> wide_text(const std::string& text) {
    if (text.empty()) return {};
    const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::basic_string<WCHAR> wide(static_cast<std::size_t>(units > 0 ? units : 0), WCHAR{0});
    if (units > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], units);
    return wide;
}

// Answers exit_success when the request is read; otherwise the usage error it reported.
int parse(const Arguments& arguments, PdfRequest& request) {
    std::vector<std::string> files;
    std::string to;
    Vellumcrafting::save_options options;
    bool reported = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        long long number = 0;
        if (a == "--document") {
            request.document = true;
        } else if (a == "--invert") {
            request.invert = true;
        } else if (read_save_option("convert", arguments, i, options, reported)) {
            // The option was recognised but its value was refused, and the message is already out.
            if (reported) return exit_usage;
        } else if (a == "--page" || a == "--rotate") {
            const NumberOption& option = a == "--page" ? page_option : rotate_option;
            if (!read_option("convert", option, arguments, i, &number)) return exit_usage;
            if (a == "--page") {
                request.page = static_cast<UINT>(number);
                request.page_given = true;
            } else {
                request.quarter_turns = static_cast<UINT>(number);
            }
        } else if (a == "--paper" || a == "--title" || a == "--to") {
            // `a` still refers to the option after i has moved on, so the message names the option
            // and not its value.
            if (++i == arguments.size()) return report_usage("convert", a + " needs a value");
            const std::string& value = arguments[i];
            if (a == "--to") {
                to = value;
            } else if (a == "--title") {
                request.title = wide_text(value);
            } else if (value == "a4" || value == "A4") {
                request.settings.paper = CPdfDocument::paper_a4;
            } else if (value == "letter" || value == "Letter") {
                request.settings.paper = CPdfDocument::paper_letter;
            } else {
                return report_usage("convert", "--paper " + value + ": use a4 or letter");
            }
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            return report_usage("convert", a + " is not an option of convert for a PDF");
        } else {
            // Whatever doesn't start with two dashes is a file name, a single "-" included.
            files.push_back(a);
        }
    }
    // The names are sorted out only after the loop, since --document and --to may stand anywhere.
    // With --document all of them are inputs; without it there must be exactly two, and the second
    // is the target.
    if (request.document) {
        if (to.empty() || files.empty()) return report_usage("convert", "--document needs IN... and --to OUT.pdf");
        if (request.page_given) return report_usage("convert", "--document takes every page of each IN; drop --page");
        request.inputs = files;
        request.target = to;
    } else {
        if (!to.empty() || files.size() != 2)
            return report_usage("convert", "a PDF of several files needs IN... --to OUT.pdf --document");
        request.inputs = {files[0]};
        request.target = files[1];
    }
    for (const std::string& in : request.inputs)
        if (vchost::names_pdf(in)) return report_usage("convert", in + ": PDFs are written, not read");
    using Vellumcrafting::save_options;
    if (options.compression != save_options::compression_default)
        return report_usage("convert", "--compression is for TIFF files: a PDF chooses each page's own");
    if (options.quality > 0 && options.depth == save_options::depth_1)
        return report_usage("convert", "--depth 1 is for pages without loss: drop --quality");
    request.settings.quality = options.quality;
    // A PDF's pages go in by their smallest lossless form unless a depth is named.
    request.settings.depth = options.depth == save_options::depth_default ? save_options::depth_auto : options.depth;
    // Set after the loop because a later --title would replace the string and could leave an
    // earlier pointer dangling. Without a title the setting keeps its default.
    if (!request.title.empty()) request.settings.title = request.title.c_str();
    return exit_success;
}

// A page without edits goes from its file straight into the document; otherwise it is loaded into
// an image of its own, edited and added from there. On both ways the status for a page past the
// end must come back unchanged, because convert_to_pdf() ends a file on it.
int add_input_page(CPdfDocument& document, const PdfRequest& request, const std::string& in, UINT page) {
    if (request.quarter_turns % 4 == 0 && !request.invert)
        return document.add_file_page(in.c_str(), static_cast<UINT>(in.size()), page);
    CVellumcraft image;
    int status = image.load_file_page(in.c_str(), static_cast<UINT>(in.size()), page);
    if (status == Vellumcrafting::status_ok) status = image.rotate_multiple_90(request.quarter_turns);
    if (status == Vellumcrafting::status_ok && request.invert) status = image.IP_contrast_invert();
    if (status == Vellumcrafting::status_ok) status = document.add_page(image);
    return status;
}

}  // namespace

bool writes_pdf(const Arguments& arguments) {
    std::vector<std::string> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // A PDF named after --to settles the matter at once, whatever else is on the line.
        if (arguments[i] == "--to" && i + 1 < arguments.size() && vchost::names_pdf(arguments[i + 1])) return true;
        if (arguments[i].rfind("--", 0) == 0) {
            // Options other than these two are taken to have a value, which is skipped so that it
            // isn't counted as a file. A new flag without a value has to be named here: otherwise,
            // in "--flag a.tif b.pdf", a.tif would be skipped and the PDF not noticed.
            const bool takes_value = arguments[i] != "--invert" && arguments[i] != "--document";
            if (takes_value && i + 1 < arguments.size()) ++i;
            continue;
        }
        files.push_back(arguments[i]);
    }
    return files.size() == 2 && vchost::names_pdf(files[1]);
}

int convert_to_pdf(const Arguments& arguments) {
    PdfRequest request;
    if (const int parsed = parse(arguments, request); parsed != exit_success) return parsed;

    // Declared before the document, so it is destroyed after it and GDI+ stays up for the
    // document's whole life.
    Vellumcrafting::CGdiPlusInit gdiplus;
    CPdfDocument document;
    int status = document.begin(request.target.c_str(), static_cast<UINT>(request.target.size()), request.settings);
    if (status != Vellumcrafting::status_ok) return report_failure("convert", request.target, status);
    for (const std::string& in : request.inputs) {
        // A document takes every page of each file: pages are added until the file has no more.
        for (UINT page = request.document ? 0 : request.page;; ++page) {
            status = add_input_page(document, request, in, page);
            // In a document, running out of pages is the normal end of a file: with three pages, 0
            // to 2 are added and asking for 3 moves on to the next input. On page 0, or for a
            // single page asked for with --page, the same status is a failure.
            if (request.document && page > 0 && status == Vellumcrafting::status_no_such_page) break;
            if (status != Vellumcrafting::status_ok) {
                document.abandon();
                // A failed save concerns the PDF being written, so the target is named; other
                // failures are laid to the input.
                return report_failure("convert", status == Vellumcrafting::status_save_failed ? request.target : in,
                                      status);
            }
            if (!request.document) break;
        }
    }
    // Asked before finish(), while the document is still being written, but printed only once
    // finish() has succeeded.
    UINT pages = 0;
    document.page_count_get(pages);
    status = document.finish();
    if (status != Vellumcrafting::status_ok) return report_failure("convert", request.target, status);
    std::printf("%s: PDF, %u page%s\n", request.target.c_str(), pages, pages == 1 ? "" : "s");
    return exit_success;
}

}  // namespace vctool
