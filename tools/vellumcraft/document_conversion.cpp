#include "document_conversion.h"

#include <cstdio>
#include <fstream>

#include "Vellumcraft.h"
#include "file_extension.h"

namespace vctool {
namespace {

using Vellumcrafting::CDocumentWriter;
using Vellumcrafting::CVellumcraft;
using Vellumcrafting::pdf_settings;
using Vellumcrafting::save_options;

std::basic_string<WCHAR> wide_text(const std::string& text) {
    if (text.empty()) return {};
    const int units = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::basic_string<WCHAR> wide(static_cast<std::size_t>(units > 0 ? units : 0), WCHAR{0});
    if (units > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], units);
    return wide;
}

// What the document's format refuses of the request, as a usage error's message; empty when it takes it all.
std::string refusal(bool pdf, const std::vector<std::string>& inputs, const ConversionSteps& steps,
                    const PdfOptions& options) {
    for (const std::string& in : inputs)
        if (in == "-") return "a document's pages come from files: name the file instead of -";
    if (!pdf) return options.given ? "--paper and --title are for PDFs" : "";
    if (steps.save.compression != save_options::compression_default)
        return "--compression is for TIFF files: a PDF chooses each page's own";
    if (steps.save.quality > 0 && steps.save.depth == save_options::depth_1)
        return "--depth 1 is for pages without loss: drop --quality";
    return "";
}

// Whether the file begins as a TIFF does (classic or big, either byte order): its pages are frames a TIFF
// document can copy.
bool holds_tiff(const std::string& path) {
    char head[4] = {};
    std::ifstream file(path, std::ios::binary);
    if (!file.read(head, sizeof head)) return false;
    const bool intel = head[0] == 'I' && head[1] == 'I' && (head[2] == 42 || head[2] == 43) && head[3] == 0;
    const bool motorola = head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43);
    return intel || motorola;
}

int begin(CDocumentWriter& writer, const std::string& target, bool pdf, const ConversionSteps& steps,
          const PdfOptions& options, const std::basic_string<WCHAR>& title) {
    const UINT length = static_cast<UINT>(target.size());
    if (!pdf) return writer.document_begin(target.c_str(), length);
    pdf_settings settings;
    settings.quality = steps.save.quality;
    // A PDF's pages go in by their smallest lossless form unless a depth is named.
    settings.depth = steps.save.depth == save_options::depth_default ? save_options::depth_auto : steps.save.depth;
    settings.paper = options.paper;
    if (!title.empty()) settings.title = title.c_str();
    return writer.document_begin(target.c_str(), length, settings);
}

// Adds the pages of one input: as its file holds them where `carried` (for a TIFF document, where the input
// is a TIFF whose frames it copies), else each taken in, edited and encoded with the save options. The
// library's status; `of_target` tells whether a failure is the document's rather than the input's.
int add_input(CDocumentWriter& writer, bool pdf, bool carried, const std::string& in, const ConversionSteps& steps,
              bool one_page, bool& of_target) {
    of_target = false;
    const UINT first = one_page ? steps.page : 0;
    if (carried && (pdf || holds_tiff(in))) {
        const int status = writer.pages_add_from_file(in.c_str(), static_cast<UINT>(in.size()), first,
                                                      one_page ? 1 : CDocumentWriter::all_pages);
        of_target = status == Vellumcrafting::status_save_failed;
        return status;
    }
    CVellumcraft image;
    ConversionSteps page_steps = steps;
    // The first page taken tells how many the file has.
    UINT count = 1;
    for (UINT taken = 0; taken < count; ++taken) {
        page_steps.page = first + taken;
        UINT file_pages = 0;
        int status = take_page(image, in, page_steps, file_pages);
        if (status != Vellumcrafting::status_ok) return status;
        if (taken == 0 && !one_page && file_pages > 1) count = file_pages;
        status = writer.page_add(image, steps.save);
        if (status != Vellumcrafting::status_ok) {
            of_target = true;
            return status;
        }
    }
    return Vellumcrafting::status_ok;
}

}  // namespace

bool read_pdf_option(const char* command, const Arguments& arguments, std::size_t& index, PdfOptions& pdf,
                     bool& reported) {
    const std::string& option = arguments[index];
    if (option != "--paper" && option != "--title") return false;
    reported = true;
    if (index + 1 == arguments.size()) {
        report_usage(command, option + " needs a value");
        return true;
    }
    const std::string& value = arguments[++index];
    if (option == "--title") {
        pdf.title = value;
    } else if (value == "a4" || value == "A4") {
        pdf.paper = pdf_settings::paper_a4;
    } else if (value == "letter" || value == "Letter") {
        pdf.paper = pdf_settings::paper_letter;
    } else {
        report_usage(command, "--paper " + value + ": use a4 or letter");
        return true;
    }
    pdf.given = true;
    reported = false;
    return true;
}

int convert_to_document(const std::vector<std::string>& inputs, const std::string& target, const ConversionSteps& steps,
                        bool one_page, const PdfOptions& pdf_options) {
    const bool pdf = vchost::names_pdf(target);
    CVellumcraft::save_mode mode = CVellumcraft::save_mode_none;
    CVellumcraft().get_save_mode(vchost::upper_extension(target).c_str(), mode);
    if (!pdf && mode != CVellumcraft::save_mode_tiff)
        return report_usage("convert", target + ": a document is a TIFF or a PDF: use .tif, .tiff or .pdf");
    const std::string refused = refusal(pdf, inputs, steps, pdf_options);
    if (!refused.empty()) return report_usage("convert", refused);

    // Pages asked for nothing go in as their files hold them: a PDF carries what it can and encodes the rest
    // at its settings; a TIFF copies a TIFF's frames unless save options ask for an encoding, and takes the
    // pages of any other file in as a single conversion takes its page.
    const bool plain_save = steps.save.quality == 0 && steps.save.compression == save_options::compression_default &&
                            steps.save.depth == save_options::depth_default;
    const bool carried = asks_page_alone(steps) && (pdf || plain_save);
    const std::basic_string<WCHAR> title = wide_text(pdf_options.title);
    Vellumcrafting::CGdiPlusInit gdiplus;
    CDocumentWriter writer;
    const int begun = begin(writer, target, pdf, steps, pdf_options, title);
    if (begun != Vellumcrafting::status_ok) return report_failure("convert", target, begun);
    for (const std::string& in : inputs) {
        bool of_target = false;
        const int status = add_input(writer, pdf, carried, in, steps, one_page, of_target);
        // The writer abandons the document as it goes: nothing is written.
        if (status != Vellumcrafting::status_ok) return report_failure("convert", of_target ? target : in, status);
    }
    UINT written = 0;
    writer.page_count_get(written);
    const int ended = writer.document_end();
    if (ended != Vellumcrafting::status_ok) return report_failure("convert", target, ended);
    std::printf("%s: %s, %u page%s\n", target.c_str(), pdf ? "PDF" : "TIFF", written, written == 1 ? "" : "s");
    return exit_success;
}

}  // namespace vctool
