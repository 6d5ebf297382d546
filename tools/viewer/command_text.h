// What each of the viewer's commands does, in words: for `vellumcraft view --help`, the help overlay and the
// README's table.
#pragma once

#include <string>
#include <vector>

#include "view_input.h"

namespace vcview {

const char* command_description(Command command);
// Every binding as "KEYS  what it does", the keys padded to one column.
std::vector<std::string> key_help_lines();

}  // namespace vcview
