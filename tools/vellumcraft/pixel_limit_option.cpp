/*
 * Handles a leading --max-pixels: the number is read within 0 to the largest signed 64-bit value
 * and handed to the library, and the option is then removed so that the command comes first.
 */
#include "pixel_limit_option.h"

#include "Vellumcraft.h"
#include "number_option.h"

namespace vctool {
namespace {
constexpr NumberOption max_pixels_option{"--max-pixels", "N", 0, 0x7fffffffffffffffll};
}  // namespace

std::string pixel_limit_option_help() {
    return describe(max_pixels_option) +
           ". Pages of more than N pixels are refused (default 1073741824, 0 for "
           "no limit).\n";
}

bool take_pixel_limit_option(Arguments& arguments) {
    // Without the option the arguments stay as they are and the answer is true; false means only a
    // refused value.
    if (arguments.empty() || arguments[0] != "--max-pixels") return true;
    std::size_t index = 0;
    long long pixels = 0;
    if (!read_option("", max_pixels_option, arguments, index, &pixels)) return false;
    Vellumcrafting::max_pixels_set(static_cast<std::uint64_t>(pixels));
    arguments.erase(arguments.begin(), arguments.begin() + 2);
    return true;
}

}  // namespace vctool
