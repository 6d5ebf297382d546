// vellumcraft: the sample host. Each command shows one part of what a host does with the library.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace vctool {

std::vector<Command>& commands() {
    static std::vector<Command> all;
    return all;
}

}  // namespace vctool

namespace {

int usage() {
    std::fprintf(stderr, "usage:\n");
    auto all = vctool::commands();
    std::sort(all.begin(), all.end(),
              [](const vctool::Command& a, const vctool::Command& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const auto& command : all) std::fprintf(stderr, "  vellumcraft %s\n", command.usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    for (const auto& command : vctool::commands()) {
        if (std::strcmp(command.name, argv[1]) == 0) return command.run(vctool::Arguments(argv + 2, argv + argc));
    }
    return usage();
}
