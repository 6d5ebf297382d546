// convert's PDF documents: `convert IN OUT.pdf` and `convert IN... --to OUT.pdf --document`, with the PDF
// options. PDFs are written, never read: a PDF given as an input is a usage error.
#pragma once

#include "commands.h"
#include "file_extension.h"

namespace vctool {

// Whether the command line writes a PDF: its target (--to, or the second of two files) ends in .pdf.
bool writes_pdf(const Arguments& arguments);

int convert_to_pdf(const Arguments& arguments);

}  // namespace vctool
