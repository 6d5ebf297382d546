// convert's documents: `convert IN... --to OUT.tif|OUT.pdf --document` and `convert IN OUT.pdf`. Every page
// of every input (or page N of each), taken in and edited as a single conversion takes and edits its page,
// goes through the library's one document writer into one TIFF or PDF that appears whole at the end or not
// at all. A page asked for no edit goes in as its file holds it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "commands.h"
#include "page_conversion.h"

namespace vctool {

// A PDF's own settings from the command line: --paper a4|letter and --title T.
struct PdfOptions {
    Vellumcrafting::pdf_settings::paper_size paper = Vellumcrafting::pdf_settings::paper_own;
    std::string title;
    bool given = false;  // either was on the command line
};

// Whether arguments[index] is --paper or --title. When it is, its value is read into `pdf` and index moves onto
// the value; `reported` tells whether it was malformed (a usage error already reported for `command`).
bool read_pdf_option(const char* command, const Arguments& arguments, std::size_t& index, PdfOptions& pdf,
                     bool& reported);

// Writes the document `target` (its format named by its extension) of every page of every input, or with
// `one_page` of page steps.page of each. Answers the command's exit status, having reported any usage error
// or failure; on either, nothing is written and the target stays as it was.
int convert_to_document(const std::vector<std::string>& inputs, const std::string& target, const ConversionSteps& steps,
                        bool one_page, const PdfOptions& pdf);

}  // namespace vctool
