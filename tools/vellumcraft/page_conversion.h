// One file's conversion, the same for `convert IN OUT` and for each file of a batch: load a page (upright and
// over a background if asked), crop, flip, turn, scale or fit and invert it as asked, in that order, and save
// it; a document's pages are taken in and edited by the same steps. "-" as IN reads standard input, as OUT
// writes standard output. Every call here runs on the caller's thread, on an image object the caller owns.
#pragma once

#include <string>

#include "Vellumcraft.h"

namespace vctool {

struct ConversionSteps {
    enum Flip { no_flip, flip_horizontal, flip_vertical };
    UINT page = 0;
    bool upright = false;
    DWORD background = 0;           // COLORREF under transparent pixels; 0 is black, the library's own
    bool background_given = false;  // --background named one, black too: the page is taken in over it
    bool crop = false;
    RECT crop_rect{};  // inclusive
    Flip flip = no_flip;
    UINT quarter_turns = 0;
    UINT scale_width = 0, scale_height = 0;  // 0: no scale
    UINT fit_width = 0, fit_height = 0;      // 0: no fit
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

// Whether the steps ask for the page alone: no intake option (upright, a background) and no edit, so that the
// page may go on as its file holds it.
bool asks_page_alone(const ConversionSteps& steps);

// Takes page steps.page of `in` into `image` and edits it as the steps ask, in the order convert_page()
// does: the one edit chain of every conversion. `file_pages` receives the file's page count as the load tells
// it, before an edit makes the page a page of one. The library's status.
int take_page(Vellumcrafting::CVellumcraft& image, const std::string& in, const ConversionSteps& steps,
              UINT& file_pages);

// Converts `in` into `out` in `mode` with `image`, which is left holding the converted page. With `out` "-"
// the bytes go to standard output, and the summary is the caller's to print elsewhere.
ConversionResult convert_page(Vellumcrafting::CVellumcraft& image, const std::string& in, const std::string& out,
                              Vellumcrafting::CVellumcraft::save_mode mode, const ConversionSteps& steps);

}  // namespace vctool
