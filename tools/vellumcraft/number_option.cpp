#include "number_option.h"

namespace vctool {
namespace {

constexpr int most_numbers = 4;

int digit_value(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

// Reads one number of `text` from `position` up to `end`: an optional '-' (only where the range allows a
// negative number), then digits. Answers false for anything else or a value outside [low, high]; the
// range check happens on every digit, so no value wraps.
bool read_one(const std::string& text, std::size_t position, std::size_t end, const NumberOption& option,
              long long& value) {
    const int base = option.hex_digits ? 16 : 10;
    const bool negative = position < end && text[position] == '-' && option.low < 0 && !option.hex_digits;
    if (negative) ++position;
    if (position == end) return false;
    if (option.hex_digits && end - position != static_cast<std::size_t>(option.hex_digits)) return false;
    // Accumulated as a magnitude, checked against the bound on its side before it can leave the range.
    const unsigned long long bound = negative ? 0ull - static_cast<unsigned long long>(option.low)
                                              : static_cast<unsigned long long>(option.high < 0 ? 0 : option.high);
    unsigned long long magnitude = 0;
    for (; position < end; ++position) {
        const int digit = digit_value(text[position], base);
        if (digit < 0 || magnitude > bound / base) return false;
        magnitude *= base;
        if (static_cast<unsigned long long>(digit) > bound - magnitude) return false;
        magnitude += static_cast<unsigned long long>(digit);
    }
    // Negated through magnitude - 1 so that the lowest long long comes out without an overflow.
    value = negative && magnitude > 0 ? -static_cast<long long>(magnitude - 1) - 1 : static_cast<long long>(magnitude);
    return value >= option.low && value <= option.high;
}

bool read_all(const NumberOption& option, const std::string& text, long long* values) {
    if (option.count < 1 || option.count > most_numbers) return false;
    std::size_t position = 0;
    for (int i = 0; i < option.count; ++i) {
        const bool last = i + 1 == option.count;
        std::size_t end = last ? text.size() : text.find(option.separator, position);
        if (end == std::string::npos) return false;
        if (!read_one(text, position, end, option, values[i])) return false;
        position = end + 1;
    }
    return true;
}

std::string hex_text(long long value, int digits) {
    static const char letters[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0 && value > 0; --i, value /= 16)
        text[static_cast<std::size_t>(i)] = letters[value % 16];
    return text;
}

}  // namespace

std::string describe(const NumberOption& option) {
    std::string rule = std::string(option.name) + " " + option.shape + ": ";
    if (option.hex_digits)
        return rule + std::to_string(option.hex_digits) + " hexadecimal digits, from " +
               hex_text(option.low, option.hex_digits) + " to " + hex_text(option.high, option.hex_digits);
    rule += option.count == 1 ? "a whole number" : std::to_string(option.count) + " whole numbers";
    if (option.count > 1) rule += std::string(" joined by '") + option.separator + "', each";
    return rule + " from " + std::to_string(option.low) + " to " + std::to_string(option.high);
}

bool read_numbers(const char* command, const NumberOption& option, const std::string& text, long long* values) {
    if (read_all(option, text, values)) return true;
    report_usage(command, "can't use " + std::string(option.name) + " '" + text + "'; " + describe(option));
    return false;
}

bool read_option(const char* command, const NumberOption& option, const Arguments& arguments, std::size_t& index,
                 long long* values) {
    if (index + 1 >= arguments.size()) {
        report_usage(command, std::string(option.name) + " needs a value; " + describe(option));
        return false;
    }
    return read_numbers(command, option, arguments[++index], values);
}

}  // namespace vctool
