// The sample host's commands. Each command file registers itself with a static Registration.
#pragma once

#include <string>
#include <vector>

namespace vctool {

using Arguments = std::vector<std::string>;

// Exit codes of every command.
inline constexpr int exit_success = 0;
inline constexpr int exit_failed = 1;  // an operation of the library failed, or a file could not be used
inline constexpr int exit_usage = 2;   // the command line could not be understood

struct Command {
    const char* name;
    // The synopsis after "vellumcraft ", then optionally a blank line and the text of `COMMAND --help`.
    const char* usage;
    int (*run)(const Arguments& arguments);
};

std::vector<Command>& commands();

struct Registration {
    explicit Registration(Command command) { commands().push_back(command); }
};

// The library's status name and a plain sentence for it.
const char* status_name(int status);
const char* status_sentence(int status);

// "vellumcraft COMMAND: FILE: status_name: sentence" on stderr; answers exit_failed.
int report_failure(const char* command, const std::string& file, int status);
// "vellumcraft COMMAND: MESSAGE" and the command's synopsis on stderr; answers exit_usage.
int report_usage(const char* command, const std::string& message);

}  // namespace vctool
