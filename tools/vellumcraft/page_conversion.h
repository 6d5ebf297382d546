// One file's conversion, the same for `convert IN OUT` and for each file of a batch: load a page, turn it,
// invert it if asked, save it. Every call here runs on the caller's thread, on an image object the caller owns.
#pragma once

#include <string>

#include "Vellumcraft.h"

namespace vctool {

struct ConversionSteps {
    UINT page = 0;
    UINT quarter_turns = 0;
    bool invert = false;
    Vellumcrafting::save_options save;  // all defaults write what the plain save writes
};

struct ConversionResult {
    int status = Vellumcrafting::status_ok;
    std::string failed_file;  // the file the failure concerns: the input, or the output for a failed save
    std::string summary;      // on success: "IN -> OUT: PNG, W x H pixels, X x Y dpi[, turned][, inverted]"
    // What GDI+ and the system said behind a failure, taken on the converting thread.
    Vellumcrafting::failure_detail failure;
};

// Converts `in` into `out` in `mode` with `image`, which is left holding the converted page.
ConversionResult convert_page(Vellumcrafting::CVellumcraft& image, const std::string& in, const std::string& out,
                              Vellumcrafting::CVellumcraft::save_mode mode, const ConversionSteps& steps);

}  // namespace vctool
