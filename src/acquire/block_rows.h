// The pixel rows of a DIB block: stride = 3 x width + 3 with the two lowest bits cleared, and stride x
// height bytes in all, computed without wrap-around.
#pragma once

#include "../windows_api.h"

namespace Vellumcrafting {

struct BlockRows {
    UINT stride = 0;
    DWORD bytes = 0;
};

// Answers false when width or height is not positive, or when the rows would not fit biSizeImage (a
// DWORD) or the block, header included, would not fit SIZE_T.
bool block_rows(LONG width, LONG height, BlockRows& rows);

}  // namespace Vellumcrafting
