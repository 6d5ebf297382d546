#include "page_conversion.h"

#include <cstdio>

#include "status_text.h"

namespace vctool {
namespace {

using Vellumcrafting::CVellumcraft;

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

std::string describe(const CVellumcraft& image, const std::string& in, const std::string& out,
                     CVellumcraft::save_mode mode, const ConversionSteps& steps) {
    LONG width = 0, height = 0;
    WORD bits = 0;
    image.image_dimensions_get(width, height, bits);
    LONG dpi_x = 0, dpi_y = 0;
    image.image_resolution_get(dpi_x, dpi_y);
    char facts[160];
    std::snprintf(facts, sizeof facts, ": %s, %ld x %ld pixels, %ld x %ld dpi%s%s", format_name(mode),
                  static_cast<long>(width), static_cast<long>(height), static_cast<long>(dpi_x),
                  static_cast<long>(dpi_y), steps.quarter_turns % 4 ? ", turned" : "",
                  steps.invert ? ", inverted" : "");
    return in + " -> " + out + facts;
}

}  // namespace

ConversionResult convert_page(CVellumcraft& image, const std::string& in, const std::string& out,
                              CVellumcraft::save_mode mode, const ConversionSteps& steps) {
    ConversionResult result;
    result.failed_file = in;
    result.status = image.load_file_page(in.c_str(), static_cast<UINT>(in.size()), steps.page);
    if (result.status == Vellumcrafting::status_ok) result.status = image.rotate_multiple_90(steps.quarter_turns);
    if (result.status == Vellumcrafting::status_ok && steps.invert) result.status = image.IP_contrast_invert();
    if (result.status == Vellumcrafting::status_ok) {
        result.failed_file = out;
        result.status = image.save_file(out.c_str(), static_cast<UINT>(out.size()), mode, steps.save);
        if (result.status == Vellumcrafting::status_ok) result.summary = describe(image, in, out, mode, steps);
    }
    if (result.status != Vellumcrafting::status_ok) result.failure = failure_behind(result.status);
    return result;
}

}  // namespace vctool
