// vellumcraft convert IN OUT [--page N] [--rotate N] [--invert]: loads IN (page N of it, from 0), turns it N
// quarter turns clockwise,
// inverts it if asked, and saves it as OUT in the format that OUT's extension names. The extension is
// upper-cased here, by the host: the library matches extensions exactly.
#include <cstdio>
#include <string>

#include "Vellumcraft.h"
#include "commands.h"
#include "file_extension.h"
#include "number_option.h"

namespace {

using Vellumcrafting::CVellumcraft;

constexpr const char* usage_text =
    "convert IN OUT [--page N] [--rotate N] [--invert]\n"
    "\n"
    "Loads a page of IN (any format the library reads), turns it, inverts it if asked, and saves it as OUT in\n"
    "the format that OUT's extension names, in any case: .bmp .dib .rle (BMP), .jpg .jpeg .jpe .jfif (JPEG),\n"
    ".tif .tiff (TIFF) or .png (PNG). Prints the format, size and resolution written.\n"
    "\n"
    "  --page N     the page to load, counted from 0 (default 0): a TIFF's page or a GIF's frame\n"
    "  --rotate N   turn the page N quarter turns clockwise (only N modulo 4 counts)\n"
    "  --invert     complement every colour\n";

struct Request {
    std::string in, out;
    UINT page = 0;
    UINT quarter_turns = 0;
    bool invert = false;
};

constexpr vctool::NumberOption rotate_option{"--rotate", "N", 0, 0xffffffffll};

// Answers false for anything it can't read, having reported the number options' errors itself.
bool parse(const vctool::Arguments& arguments, Request& request, bool& reported) {
    std::size_t files = 0;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        long long number = 0;
        if (a == "--invert") {
            request.invert = true;
        } else if (a == "--rotate" || a == "--page") {
            const bool page = a == "--page";
            reported =
                !vctool::read_option("convert", page ? vctool::page_option : rotate_option, arguments, i, &number);
            if (reported) return false;
            (page ? request.page : request.quarter_turns) = static_cast<UINT>(number);
        } else if (files < 2) {
            (files++ == 0 ? request.in : request.out) = a;
        } else {
            return false;
        }
    }
    return files == 2;
}

const char* format_name(CVellumcraft::save_mode mode) {
    switch (mode) {
        case CVellumcraft::save_mode_bmp:
            return "BMP";
        case CVellumcraft::save_mode_tiff:
            return "TIFF";
        case CVellumcraft::save_mode_jpeg:
            return "JPEG";
        case CVellumcraft::save_mode_png:
            return "PNG";
        default:
            return "none";
    }
}

int run(const vctool::Arguments& arguments) {
    Request request;
    bool reported = false;
    if (!parse(arguments, request, reported)) {
        if (reported) return vctool::exit_usage;
        return vctool::report_usage("convert", "needs IN and OUT, and no other arguments than its options");
    }

    CVellumcraft image;
    CVellumcraft::save_mode mode = CVellumcraft::save_mode_none;
    if (image.get_save_mode(vchost::upper_extension(request.out).c_str(), mode) != Vellumcrafting::status_ok) {
        return vctool::report_usage("convert", request.out +
                                                   ": the extension names no output format; use .bmp, .dib, .rle, "
                                                   ".jpg, .jpeg, .jpe, .jfif, .tif, .tiff or .png");
    }

    Vellumcrafting::CGdiPlusInit gdiplus;
    int status = image.load_file_page(request.in.c_str(), static_cast<UINT>(request.in.size()), request.page);
    if (status != Vellumcrafting::status_ok) return vctool::report_failure("convert", request.in, status);
    status = image.rotate_multiple_90(request.quarter_turns);
    if (status != Vellumcrafting::status_ok) return vctool::report_failure("convert", request.in, status);
    if (request.invert) {
        status = image.IP_contrast_invert();
        if (status != Vellumcrafting::status_ok) return vctool::report_failure("convert", request.in, status);
    }
    status = image.save_file(request.out.c_str(), static_cast<UINT>(request.out.size()), mode);
    if (status != Vellumcrafting::status_ok) return vctool::report_failure("convert", request.out, status);

    LONG width = 0, height = 0;
    WORD bits = 0;
    image.image_dimensions_get(width, height, bits);
    LONG dpi_x = 0, dpi_y = 0;
    image.image_resolution_get(dpi_x, dpi_y);
    std::printf("%s -> %s: %s, %ld x %ld pixels, %ld x %ld dpi%s%s\n", request.in.c_str(), request.out.c_str(),
                format_name(mode), static_cast<long>(width), static_cast<long>(height), static_cast<long>(dpi_x),
                static_cast<long>(dpi_y), request.quarter_turns % 4 ? ", turned" : "",
                request.invert ? ", inverted" : "");
    return vctool::exit_success;
}

const vctool::Registration registration({"convert", usage_text, run});

}  // namespace
