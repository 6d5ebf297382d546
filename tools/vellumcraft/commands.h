// The sample host's commands. Each command file registers itself with a static Registration.
#pragma once

#include <string>
#include <vector>

#include "Vellumcraft.h"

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

// "vellumcraft COMMAND: FILE: status_name: sentence (GDI+ X, system error N)" on stderr, the library's words
// and what it recorded behind the failure; answers exit_failed.
int report_failure(const char* command, const std::string& file, int status,
                   const Vellumcrafting::failure_detail& failure);
// As above, with the calling thread's last failure: call it right after the failing call, on its thread.
int report_failure(const char* command, const std::string& file, int status);
// "vellumcraft COMMAND: MESSAGE" and the command's synopsis on stderr; answers exit_usage.
int report_usage(const char* command, const std::string& message);

}  // namespace vctool
