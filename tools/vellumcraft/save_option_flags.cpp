/*
 * Reads one save option and its value from the command line into the library's save_options.
 * --quality goes through the shared number reader, while --compression and --depth look their word
 * up in a table of names. The return value tells only whether the argument was one of the three
 * options; a bad value shows in `reported`, so a caller has to test both.
 */
#include "save_option_flags.h"

#include <string>

#include "number_option.h"

namespace vctool {
namespace {

using Vellumcrafting::save_options;

constexpr NumberOption quality_option{"--quality", "Q", 1, 100};

struct Named {
    const char* name;
    std::int32_t value;
};

const Named compressions[] = {
    {"none", save_options::compression_none},     {"lzw", save_options::compression_lzw},
    {"ccitt3", save_options::compression_ccitt3}, {"ccitt4", save_options::compression_ccitt4},
    {"rle", save_options::compression_rle},       {"auto", save_options::compression_auto},
};
const Named depths[] = {
    {"24", save_options::depth_24},
    {"8", save_options::depth_8},
    {"1", save_options::depth_1},
    {"auto", save_options::depth_auto},
};

// The array is taken by reference so that its length is deduced for either table. Names match
// exactly, so "LZW" is refused, and `value` is set only on a match.
template <std::size_t count>
bool read_named(const char* command, const std::string& option, const Named (&names)[count], const std::string& text,
                std::int32_t& value) {
    std::string choices;
    for (const Named& named : names) {
        if (text == named.name) {
            value = named.value;
            return true;
        }
        // The names passed over are gathered for the message: for a depth of 16 it reads "--depth
        // 24|8|1|auto: not 16".
        choices += (choices.empty() ? "" : "|") + std::string(named.name);
    }
    report_usage(command, option + " " + choices + ": not " + (text.empty() ? "an empty value" : text));
    return false;
}

}  // namespace

bool read_save_option(const char* command, const Arguments& arguments, std::size_t& index, save_options& options,
                      bool& reported) {
    const std::string& option = arguments[index];
    // For any other argument, neither `index` nor `reported` is touched.
    if (option != "--quality" && option != "--compression" && option != "--depth") return false;
    reported = false;
    if (option == "--quality") {
        long long quality = 0;
        reported = !read_option(command, quality_option, arguments, index, &quality);
        if (!reported) options.quality = static_cast<std::int32_t>(quality);
        return true;
    }
    // Tested before the index moves, since the option may be the last argument and the next read
    // would be past the end.
    if (index + 1 == arguments.size()) {
        report_usage(command, option + " needs a value");
        reported = true;
        return true;
    }
    // From here the index stands on the value, even if that value is then refused.
    const std::string& text = arguments[++index];
    std::int32_t value = 0;
    if (option == "--compression") {
        reported = !read_named(command, option, compressions, text, value);
        if (!reported) options.compression = static_cast<save_options::compression_kind>(value);
    } else {
        reported = !read_named(command, option, depths, text, value);
        if (!reported) options.depth = static_cast<save_options::depth_kind>(value);
    }
    return true;
}

}  // namespace vctool
