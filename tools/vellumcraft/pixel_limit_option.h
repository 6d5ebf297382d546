// `vellumcraft --max-pixels N COMMAND ...`: the library's pixel limit for the run, 0 for none.
#pragma once

#include <string>

#include "commands.h"

namespace vctool {

// The overview's line for the option.
std::string pixel_limit_option_help();

// Takes `--max-pixels N` off the front of the arguments and sets the library's pixel limit. A value that
// breaks the command line's number rules is a usage error: reported, and false.
bool take_pixel_limit_option(Arguments& arguments);

}  // namespace vctool
