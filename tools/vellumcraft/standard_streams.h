// Standard input and output as files' bytes, for "-" as convert's IN and OUT: read and written in binary
// mode on every system.
#pragma once

#include <cstddef>
#include <vector>

#include "Vellumcraft.h"

namespace vctool {

// Everything on standard input. False when it can't be read.
bool read_standard_input(std::vector<BYTE>& bytes);

// All of `size` bytes to standard output, flushed. False when they can't all be written.
bool write_standard_output(const BYTE* bytes, std::size_t size);

}  // namespace vctool
