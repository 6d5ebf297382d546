#include "document_conversion.h"

#include <cstdio>

#include "Vellumcraft.h"
#include "commands.h"

namespace vctool {
namespace {

using Vellumcrafting::CDocumentWriter;
using Vellumcrafting::CVellumcraft;

// Loads the page, applies the steps and adds it; the library's status.
int add_page(CDocumentWriter& writer, CVellumcraft& image, const std::string& in, UINT page,
             const ConversionSteps& steps) {
    int status = image.load_file_page(in.c_str(), static_cast<UINT>(in.size()), page);
    if (status == Vellumcrafting::status_ok) status = image.rotate_multiple_90(steps.quarter_turns);
    if (status == Vellumcrafting::status_ok && steps.invert) status = image.IP_contrast_invert();
    if (status == Vellumcrafting::status_ok) status = writer.page_add(image, steps.save);
    return status;
}

}  // namespace

int convert_to_document(const std::vector<std::string>& inputs, const std::string& document,
                        const ConversionSteps& steps, bool one_page) {
    Vellumcrafting::CGdiPlusInit gdiplus;
    CDocumentWriter writer;
    const int begun = writer.document_begin(document.c_str(), static_cast<UINT>(document.size()));
    if (begun != Vellumcrafting::status_ok) return report_failure("convert", document, begun);
    CVellumcraft image;
    for (const std::string& in : inputs) {
        // The first page tells how many the file has.
        const UINT first = one_page ? steps.page : 0;
        int status = add_page(writer, image, in, first, steps);
        UINT pages = 1;
        if (!one_page) image.page_count_get(pages);
        for (UINT page = first + 1; status == Vellumcrafting::status_ok && !one_page && page < pages; ++page)
            status = add_page(writer, image, in, page, steps);
        if (status != Vellumcrafting::status_ok) return report_failure("convert", in, status);
    }
    UINT written = 0;
    writer.page_count_get(written);
    const int ended = writer.document_end();
    if (ended != Vellumcrafting::status_ok) return report_failure("convert", document, ended);
    std::printf("%s: TIFF, %u page%s\n", document.c_str(), written, written == 1 ? "" : "s");
    return exit_success;
}

}  // namespace vctool
