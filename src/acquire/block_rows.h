// The pixel rows of a DIB block: stride = 3 x width + 3 with the two lowest bits cleared, and stride x
// height bytes in all, computed without wrap-around; and the rows of the 32-bit section they are packed from.
#pragma once

#include "Vellumcraft.h"

namespace Vellumcrafting {

struct BlockRows {
    UINT stride = 0;
    DWORD bytes = 0;
};

// Answers false when width or height is not positive, or when the rows would not fit biSizeImage (a
// DWORD) or the block, header included, would not fit the address space (fits_address_space).
bool block_rows(LONG width, LONG height, BlockRows& rows);

// Whether one block of `bytes` can be held and walked by pointer differences: at most PTRDIFF_MAX bytes.
// In a 32-bit process that is half the address space, all a process has by default; a size counted in
// 64 bits is checked here before it is narrowed to SIZE_T.
bool fits_address_space(unsigned long long bytes);

// Whether GDI+'s rendered section is h bottom-up rows of 4 x w bytes, all of which fit the address space:
// the packing reads exactly that. Rows that would not fit, counted in 64 bits, are no section that exists;
// in a 32-bit process their offsets would wrap onto memory outside it.
bool is_packable_section(const DIBSECTION& section);

}  // namespace Vellumcrafting
