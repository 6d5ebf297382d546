// vellumcraft: the sample host. Each command shows one part of what a host does with the library.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "VellumcraftVersion.h"
#ifndef _WIN32
#include "vcplatform/instruction_set.h"
#endif
#include "commands.h"
#include "pixel_limit_option.h"
#include "status_text.h"
#include "thread_option.h"

namespace vctool {

// The list is built on the first call, so an entry can be added before main() runs, whatever order
// the statics of different files are set up in.
std::vector<Command>& commands() {
    static std::vector<Command> all;
    return all;
}

namespace {

// Compares the whole name, case included, and answers null when nothing matches. The pointer goes
// into the list itself, so it is good only until the list grows.
const Command* find_command(const char* name) {
    for (const auto& command : commands())
        if (std::strcmp(command.name, name) == 0) return &command;
    return nullptr;
}

// The first line of the usage text is the synopsis: "name IN OUT\n  details" gives "name IN OUT".
// A text without a line break is taken whole.
std::string synopsis(const Command& command) {
    const char* end = std::strchr(command.usage, '\n');
    return end ? std::string(command.usage, end) : std::string(command.usage);
}

void print_overview(std::FILE* out) {
    std::fprintf(out,
                 "usage: vellumcraft COMMAND [ARGUMENT...]\n"
                 "       vellumcraft --max-pixels N COMMAND [ARGUMENT...]\n%s"
                 "       vellumcraft --help | --version\n\n",
                 thread_option_synopsis().c_str());
    // This is a copy, so sorting it for display neither reorders the registered commands nor
    // disturbs a pointer from find_command().
    auto all = commands();
    std::sort(all.begin(), all.end(),
              [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const auto& command : all) std::fprintf(out, "  vellumcraft %s\n", synopsis(command).c_str());
    std::fprintf(out,
                 "\n`vellumcraft COMMAND --help` describes one command. Exit status: 0 success, 1 a failed "
                 "operation, 2 a usage error.\n");
    std::fputs(pixel_limit_option_help().c_str(), out);
    std::fputs(thread_option_help().c_str(), out);
}

}  // namespace

// The cause is added in brackets only when there is one. The exit status is returned so that a
// command can report and leave in one statement.
int report_failure(const char* command, const std::string& file, int status,
                   const Vellumcrafting::failure_detail& failure) {
    const std::string cause = failure_cause(failure);
    std::fprintf(stderr, "vellumcraft %s: %s: %s: %s%s%s%s\n", command, file.c_str(), status_name(status),
                 status_sentence(status), cause.empty() ? "" : " (", cause.c_str(), cause.empty() ? "" : ")");
    return exit_failed;
}

// Looks up the detail behind the status at the time of this call. A failure whose detail was taken
// earlier goes to the overload above.
int report_failure(const char* command, const std::string& file, int status) {
    return report_failure(command, file, status, failure_behind(status));
}

int report_usage(const char* command, const std::string& message) {
    // A usage error before the command (an option of the whole program) names no command.
    std::fprintf(stderr, "vellumcraft%s%s: %s\n", *command ? " " : "", command, message.c_str());
    // An empty or unregistered name finds no command, and the message then stands without a usage
    // line.
    if (const Command* found = find_command(command))
        std::fprintf(stderr, "usage: vellumcraft %s\n", synopsis(*found).c_str());
    return exit_usage;
}

}  // namespace vctool

int main(int argc, char** argv) {
    vctool::Arguments arguments(argv + 1, argv + argc);
    // The options of the whole run come before the command, in either order.
    for (std::size_t taken = arguments.size() + 1; taken != arguments.size();) {
        // Another pass follows as long as the last one shortened the list, which is how either
        // order works. The starting value of size() + 1 can't equal the size, so the first pass
        // runs even on an empty list.
        taken = arguments.size();
        if (!vctool::take_pixel_limit_option(arguments) || !vctool::take_thread_option(arguments))
            return vctool::exit_usage;
    }
    if (arguments.empty()) {
        // Without a command the overview is an error message and goes to stderr; asked for with
        // --help it is the result and goes to stdout.
        vctool::print_overview(stderr);
        return vctool::exit_usage;
    }
    const std::string& first = arguments[0];
    if (first == "--help" || first == "-h") {
        vctool::print_overview(stdout);
        return vctool::exit_success;
    }
    if (first == "--version") {
        std::printf("vellumcraft %s\n", VELLUMCRAFT_VERSION_STRING);
#ifndef _WIN32
        // The stand-in's kernels run at one instruction set a process, which VCPLATFORM_SIMD may lower.
        std::printf("stand-in instruction set: %s\n", vcplatform_instruction_set());
#endif
        return vctool::exit_success;
    }
    const vctool::Command* command = vctool::find_command(first.c_str());
    if (!command) {
        std::fprintf(stderr, "vellumcraft: %s is not a command; `vellumcraft --help` lists them\n", first.c_str());
        return vctool::exit_usage;
    }
    // The command's own name is dropped, so index 0 is the first argument after it.
    const vctool::Arguments rest(arguments.begin() + 1, arguments.end());
    // --help wins wherever it stands after the command, even in the place of another option's
    // value, and the command isn't run.
    if (std::find(rest.begin(), rest.end(), "--help") != rest.end()) {
        std::printf("usage: vellumcraft %s\n", command->usage);
        return vctool::exit_success;
    }
    return command->run(rest);
}
