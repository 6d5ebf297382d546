// The command line's --max-pixels N, taken out of the arguments before the command sees them.
#pragma once

#include <string>

#include "commands.h"

namespace vctool {

// Removes every `--max-pixels N` from the arguments and sets the library's pixel limit to the last N given
// (0: none). False, with `error` saying why, when an N is missing or not a whole number.
bool take_pixel_limit_option(Arguments& arguments, std::string& error);

}  // namespace vctool
