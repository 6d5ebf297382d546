#include "pixel_limit_option.h"

#include <cerrno>
#include <cstdlib>

#include "Vellumcraft.h"

namespace vctool {

bool take_pixel_limit_option(Arguments& arguments, std::string& error) {
    for (std::size_t i = 0; i < arguments.size();) {
        if (arguments[i] != "--max-pixels") {
            ++i;
            continue;
        }
        if (i + 1 >= arguments.size()) {
            error = "--max-pixels needs a number of pixels (0 for no limit)";
            return false;
        }
        const std::string& value = arguments[i + 1];
        char* end = nullptr;
        errno = 0;
        const unsigned long long pixels = std::strtoull(value.c_str(), &end, 10);
        if (value.empty() || value[0] == '-' || *end != '\0' || errno == ERANGE) {
            error = "--max-pixels takes a whole number of pixels, not " + value;
            return false;
        }
        Vellumcrafting::max_pixels_set(pixels);
        arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                        arguments.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    }
    return true;
}

}  // namespace vctool
