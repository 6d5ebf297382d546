// `vellumcraft --threads N COMMAND ...`: on Linux, every call of the stand-in's that splits its work uses
// N threads, the calling one included (1 keeps it all there). The output is the same for any N. GDI+ on
// Windows keeps threads of its own, so that build refuses the option.
#pragma once

#include <string>

#include "commands.h"

namespace vctool {

// The overview's lines for the option, empty where the build has none.
std::string thread_option_synopsis();
std::string thread_option_help();

// Takes `--threads N` off the front of the arguments and sets the pool. A value out of its range, or the
// option on Windows, is a usage error: reported, and false.
bool take_thread_option(Arguments& arguments);

}  // namespace vctool
