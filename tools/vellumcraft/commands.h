// The sample host's commands. Each command file registers itself with a static Registration.
#pragma once

#include <string>
#include <vector>

namespace vctool {

using Arguments = std::vector<std::string>;

struct Command {
    const char* name;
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

}  // namespace vctool
