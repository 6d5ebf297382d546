// The one reader of every number on the sample host's command line. Each option names the form its value
// takes and the range of each number in it; anything else (a number out of range, a sign or a space, text
// after the digits, an empty value) is a usage error that names the option and its range. The digits are
// read here, not by strtol, so that no value wraps and both builds (where long has 64 and 32 bits) agree.
#pragma once

#include <cstddef>
#include <string>

#include "commands.h"

namespace vctool {

struct NumberOption {
    const char* name;   // "--device"
    const char* shape;  // how the value is written in the help: "WxH", "N", "RRGGBB"
    long long low;      // each number's range, inclusive
    long long high;
    int count = 1;         // how many numbers the value holds, at most 4
    char separator = ',';  // between them
    int hex_digits = 0;    // non-zero: one number of exactly this many hexadecimal digits, no prefix
};

// --page N of every command that loads a page: the library counts pages in 32 bits.
inline constexpr NumberOption page_option{"--page", "N", 0, 0xffffffffll};

// The option's rule as a usage error gives it: "--page N: a whole number from 0 to 4294967295".
std::string describe(const NumberOption& option);

// Reads `text` as the option's value into values[0] to values[count - 1]. On failure reports a usage error
// for `command` (see report_usage) and answers false; the caller then exits with exit_usage.
bool read_numbers(const char* command, const NumberOption& option, const std::string& text, long long* values);

// The same for the value that follows the option at arguments[index]: index moves onto the value. A missing
// value is a usage error too.
bool read_option(const char* command, const NumberOption& option, const Arguments& arguments, std::size_t& index,
                 long long* values);

}  // namespace vctool
