// The start of a packed row, four pixels at a time in the registers of an instruction set: pack_row_wide
// packs the first pixels of a row of `width` 32-bit pixels into 24-bit ones and answers how many it packed,
// leaving the rest to the portable loop of pack_dib_rows.cpp. Each instruction set's form is a file of its
// own; the choice is made here, once, when the library is compiled.
#pragma once

#include <cstddef>

#include "Vellumcraft.h"

#if defined(__SSE2__) || defined(_M_X64)
#include "pack_row_wide_sse2.h"
#else
namespace Vellumcrafting {
inline std::size_t pack_row_wide(const BYTE*, BYTE*, std::size_t) { return 0; }
}  // namespace Vellumcrafting
#endif
