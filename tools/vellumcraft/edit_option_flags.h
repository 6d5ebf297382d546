// The intake and editing options of convert: --background RRGGBB and --upright (as the page is taken in),
// --crop L,T,R,B, --flip h|v, --scale WxH and --fit WxH. A value of another form is a usage error, reported
// here; whether the page takes the edit is the library's to say.
#pragma once

#include <cstddef>

#include "commands.h"
#include "page_conversion.h"

namespace vctool {

// Whether arguments[index] is one of these options. When it is, its value is read into steps and index moves
// onto the value; `reported` tells whether it was malformed (a usage error already reported for `command`).
bool read_edit_option(const char* command, const Arguments& arguments, std::size_t& index, ConversionSteps& steps,
                      bool& reported);

}  // namespace vctool
