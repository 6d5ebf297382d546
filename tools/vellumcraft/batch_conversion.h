// Many files converted into one folder by several workers at once, each with an image object of its own.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "page_conversion.h"

namespace vctool {

struct BatchJob {
    std::string in, out;
};

// Converts every job on `workers` threads (at most one per job). Prints each success as its summary on
// stdout and each failure on stderr as it happens, and keeps a progress line on stderr when that is a
// terminal. A failed file does not stop the others. Answers the number of failures.
std::size_t convert_batch(const std::vector<BatchJob>& jobs, Vellumcrafting::CVellumcraft::save_mode mode,
                          const ConversionSteps& steps, std::size_t workers);

}  // namespace vctool
