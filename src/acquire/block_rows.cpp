#include "block_rows.h"

#include <cstdint>

namespace Vellumcrafting {

bool block_rows(LONG width, LONG height, BlockRows& rows) {
    if (width <= 0 || height <= 0) return false;
    const unsigned long long stride = (3ull * static_cast<unsigned long long>(width) + 3) & ~3ull;
    const unsigned long long bytes = stride * static_cast<unsigned long long>(height);  // below 2^65 / 2
    if (bytes > 0xFFFFFFFFull || bytes > SIZE_MAX - sizeof(BITMAPINFOHEADER)) return false;
    rows.stride = static_cast<UINT>(stride);
    rows.bytes = static_cast<DWORD>(bytes);
    return true;
}

}  // namespace Vellumcrafting
