// The save options on the sample host's command line: --quality Q (1 to 100), --compression
// none|lzw|ccitt3|ccitt4|rle|auto and --depth 24|8|1|auto. A value of another form is a usage error, reported
// here; whether the format takes the options is the library's to say when it saves.
#pragma once

#include <cstddef>

#include "Vellumcraft.h"
#include "commands.h"

namespace vctool {

// Whether arguments[index] is one of the three options. When it is, its value is read into options and
// index moves onto the value; `reported` tells whether it was malformed (a usage error already reported for
// `command`, to exit with exit_usage).
bool read_save_option(const char* command, const Arguments& arguments, std::size_t& index,
                      Vellumcrafting::save_options& options, bool& reported);

}  // namespace vctool
