/*
 * Reads the options that shape a page and stores them in ConversionSteps. Values made of numbers
 * go through the shared reader with an entry giving their form and range, while --flip checks its
 * letter itself. A true answer means that the option was recognised, not that its value was good:
 * the caller must look at `reported` before using steps, which may by then hold zeros.
 */
#include "edit_option_flags.h"

#include <string>

#include "number_option.h"

namespace vctool {
namespace {

constexpr NumberOption background_option{"--background", "RRGGBB", 0, 0xffffff, 1, ',', 6};
constexpr NumberOption crop_option{"--crop", "L,T,R,B", 0, 0x7fffffff, 4, ','};
// The range starts at 1 because a width of 0 in ConversionSteps stands for no scale, and likewise
// for the fit below.
constexpr NumberOption scale_option{"--scale", "WxH", 1, 0x7fffffff, 2, 'x'};
constexpr NumberOption fit_option{"--fit", "WxH", 1, 0x7fffffff, 2, 'x'};

}  // namespace

bool read_edit_option(const char* command, const Arguments& arguments, std::size_t& index, ConversionSteps& steps,
                      bool& reported) {
    const std::string& a = arguments[index];
    reported = false;
    long long values[4] = {};
    if (a == "--upright") {
        steps.upright = true;
    } else if (a == "--background") {
        reported = !read_option(command, background_option, arguments, index, values);
        // RRGGBB as written; the library takes a COLORREF, 0x00BBGGRR.
        const auto rgb = static_cast<DWORD>(values[0]);
        // 112233 gives red 0x11, green 0x22 and blue 0x33, stored as 0x00332211.
        steps.background = RGB((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
        steps.background_given = true;
    } else if (a == "--crop") {
        reported = !read_option(command, crop_option, arguments, index, values);
        steps.crop = true;
        steps.crop_rect = RECT{static_cast<LONG>(values[0]), static_cast<LONG>(values[1]), static_cast<LONG>(values[2]),
                               static_cast<LONG>(values[3])};
    } else if (a == "--flip") {
        // A missing value becomes an empty string, so the check below refuses it with the same
        // message as a wrong letter.
        const std::string value = index + 1 < arguments.size() ? arguments[index + 1] : std::string();
        if (value != "h" && value != "v") {
            report_usage(command, "--flip takes h (left to right) or v (top to bottom)");
            reported = true;
            return true;
        }
        ++index;
        steps.flip = value == "h" ? ConversionSteps::flip_horizontal : ConversionSteps::flip_vertical;
    } else if (a == "--scale" || a == "--fit") {
        const bool scale = a == "--scale";
        reported = !read_option(command, scale ? scale_option : fit_option, arguments, index, values);
        // A non-zero width shows that the other option came earlier, so the clash is caught in
        // either order. Repeating the same option is allowed and the last one counts.
        if (!reported && (scale ? steps.fit_width : steps.scale_width) != 0) {
            report_usage(command, "--scale and --fit can't both be given");
            reported = true;
        }
        (scale ? steps.scale_width : steps.fit_width) = static_cast<UINT>(values[0]);
        (scale ? steps.scale_height : steps.fit_height) = static_cast<UINT>(values[1]);
    } else {
        return false;
    }
    return true;
}

}  // namespace vctool
