// `convert IN... --to OUT.tif --document`: every page of every input (or page N of each, with --page), turned
// and inverted as asked, written with the save options given into one document that appears whole at the end.
#pragma once

#include <string>
#include <vector>

#include "page_conversion.h"

namespace vctool {

// Answers the command's exit status, having reported any failure.
int convert_to_document(const std::vector<std::string>& inputs, const std::string& document,
                        const ConversionSteps& steps, bool one_page);

}  // namespace vctool
