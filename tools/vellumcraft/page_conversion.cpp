/*
 * Carries one page from file or standard input through its edits to a saved file or standard
 * output. convert_page() calls take_page(), which loads and then edits, and after that
 * save_page(); a status other than status_ok skips the steps that remain. The load may already do
 * the fit or scale, so load_page() and edit_page() have to agree on the order of edits. The page
 * itself lives in the caller's image object, and the steps are read but not changed.
 */
#include "page_conversion.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "standard_streams.h"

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

// Size and resolution are read from the image after the edits, so they describe the result and not
// the input. The file names are joined on outside the fixed buffer, so a long path can't cut the
// facts short.
std::string describe(const CVellumcraft& image, const std::string& in, const std::string& out,
                     CVellumcraft::save_mode mode, const ConversionSteps& steps) {
    LONG width = 0, height = 0;
    WORD bits = 0;
    image.image_dimensions_get(width, height, bits);
    LONG dpi_x = 0, dpi_y = 0;
    image.image_resolution_get(dpi_x, dpi_y);
    char facts[160];
    std::snprintf(facts, sizeof facts, ": %s, %ld x %ld pixels, %ld x %ld dpi%s%s%s%s%s%s", format_name(mode),
                  static_cast<long>(width), static_cast<long>(height), static_cast<long>(dpi_x),
                  static_cast<long>(dpi_y), steps.upright ? ", upright" : "", steps.crop ? ", cropped" : "",
                  steps.flip != ConversionSteps::no_flip ? ", flipped" : "", steps.quarter_turns % 4 ? ", turned" : "",
                  steps.scale_width || steps.fit_width ? ", scaled" : "", steps.invert ? ", inverted" : "");
    return in + " -> " + out + facts;
}

// Whether --scale asks for a size that fitting the page (upright if asked) into that size gives exactly, and
// no larger than the page: from the file's facts, read without decoding it.
bool shrinks_keeping_aspect(const std::string& in, const ConversionSteps& steps) {
    // Standard input has no file whose facts could be read ahead of the load, so its scale is left
    // to edit_page().
    if (in == "-") return false;
    Vellumcrafting::page_facts facts;
    // A failure here isn't reported: the answer false merely means that the page is loaded without
    // the early scale.
    if (Vellumcrafting::page_facts_get(in.c_str(), static_cast<UINT>(in.size()), steps.page, facts) !=
        Vellumcrafting::status_ok)
        return false;
    UINT width = static_cast<UINT>(facts.width), height = static_cast<UINT>(facts.height);
    // Orientations 5 to 8 include a quarter turn, so the upright page has the stored width as its
    // height.
    if (steps.upright && facts.orientation >= 5) std::swap(width, height);
    if (steps.scale_width > width || steps.scale_height > height) return false;
    // The smaller ratio decides the fit, and the other side is rounded to the nearest pixel. A
    // 1001 x 800 page scaled to 500 x 400 has ratios of about 0.4995 and 0.5; its height comes to
    // 399.6, rounded to 400, so the answer is true. A 1000 x 800 page scaled to 500 x 300 would
    // fit as 375 x 300, so the answer is false.
    const double across = static_cast<double>(steps.scale_width) / width;
    const double down = static_cast<double>(steps.scale_height) / height;
    const UINT fitted_width = across <= down ? steps.scale_width : static_cast<UINT>(width * down + 0.5);
    const UINT fitted_height = across <= down ? static_cast<UINT>(height * across + 0.5) : steps.scale_height;
    return fitted_width == steps.scale_width && fitted_height == steps.scale_height;
}

// The page of `in` taken in as the steps ask: upright and over the background, and fitted as it is taken in
// when nothing before the fit changes its shape.
int load_page(CVellumcraft& image, const std::string& in, const ConversionSteps& steps) {
    Vellumcrafting::load_options options;
    options.page = steps.page;
    options.upright = steps.upright;
    options.background = steps.background;
    // A crop counts in the pixels of the unscaled page, and a turn swaps the sides the fit must
    // obey. A 1000 x 500 page turned once and fitted into 300 x 100 should be 50 x 100; fitted
    // first it would be 200 x 100 and end as 100 x 200. A flip keeps the size, so it doesn't
    // matter here.
    if (!steps.crop && steps.quarter_turns % 4 == 0) {
        options.fit_width = steps.fit_width;
        options.fit_height = steps.fit_height;
        if (steps.scale_width && shrinks_keeping_aspect(in, steps)) {
            // A shrink that keeps the page's aspect is the fit into its own size: taken in at that size.
            options.fit_width = steps.scale_width;
            options.fit_height = steps.scale_height;
        }
    }
    UINT orientation = 1;
    if (in != "-") return image.load_file(in.c_str(), static_cast<UINT>(in.size()), options, orientation);
    std::vector<BYTE> bytes;
    if (!read_standard_input(bytes)) return Vellumcrafting::status_imaging_failed;
    return image.load_memory(bytes.data(), bytes.size(), options, orientation);
}

// Each edit runs only while the status is still status_ok, so the first failure is the one
// returned, and the image keeps the edits made before it. The crop comes first because its
// rectangle refers to the page before any flip or turn.
int edit_page(CVellumcraft& image, const ConversionSteps& steps) {
    int status = Vellumcrafting::status_ok;
    if (steps.crop) status = image.crop(steps.crop_rect);
    if (status == Vellumcrafting::status_ok && steps.flip != ConversionSteps::no_flip)
        status = steps.flip == ConversionSteps::flip_horizontal ? image.flip_horizontal() : image.flip_vertical();
    if (status == Vellumcrafting::status_ok) status = image.rotate_multiple_90(steps.quarter_turns);
    if (status == Vellumcrafting::status_ok && steps.scale_width)
        status = image.scale_to(steps.scale_width, steps.scale_height);
    // A fit already made as the page was taken in leaves nothing to do here.
    if (status == Vellumcrafting::status_ok && steps.fit_width)
        status = image.fit_within(steps.fit_width, steps.fit_height);
    if (status == Vellumcrafting::status_ok && steps.invert) status = image.IP_contrast_invert();
    return status;
}

// For standard output the whole file is first built in memory, so a page that fails to encode
// sends no bytes there.
int save_page(const CVellumcraft& image, const std::string& out, CVellumcraft::save_mode mode,
              const ConversionSteps& steps) {
    if (out != "-") return image.save_file(out.c_str(), static_cast<UINT>(out.size()), mode, steps.save);
    Vellumcrafting::CMemoryFile file;
    const int status = image.save_memory(file, mode, steps.save);
    if (status != Vellumcrafting::status_ok) return status;
    return write_standard_output(file.data(), file.size()) ? status : Vellumcrafting::status_save_failed;
}

}  // namespace

// Turns count modulo 4, so four quarter turns still leave the page alone. A new edit in
// ConversionSteps must be tested here too, or a page asking for it would pass as unedited.
bool asks_page_alone(const ConversionSteps& steps) {
    return !steps.upright && !steps.background_given && !steps.crop && steps.flip == ConversionSteps::no_flip &&
           steps.quarter_turns % 4 == 0 && steps.scale_width == 0 && steps.fit_width == 0 && !steps.invert;
}

// The count is asked for between load and edit, even after a failed load, whose status is still
// the one returned.
int take_page(CVellumcraft& image, const std::string& in, const ConversionSteps& steps, UINT& file_pages) {
    const int status = load_page(image, in, steps);
    file_pages = 0;
    image.page_count_get(file_pages);
    return status == Vellumcrafting::status_ok ? edit_page(image, steps) : status;
}

ConversionResult convert_page(CVellumcraft& image, const std::string& in, const std::string& out,
                              CVellumcraft::save_mode mode, const ConversionSteps& steps) {
    ConversionResult result;
    // The input is to blame until the page has been taken in; from then on it is the output. After
    // a success the field holds the output's name, so it means something only beside a failed
    // status.
    result.failed_file = in;
    UINT file_pages = 0;
    result.status = take_page(image, in, steps, file_pages);
    if (result.status == Vellumcrafting::status_ok) {
        result.failed_file = out;
        result.status = save_page(image, out, mode, steps);
        if (result.status == Vellumcrafting::status_ok) result.summary = describe(image, in, out, mode, steps);
    }
    if (result.status != Vellumcrafting::status_ok) result.failure = failure_behind(result.status);
    return result;
}

}  // namespace vctool
