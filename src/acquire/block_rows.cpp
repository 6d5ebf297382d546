/*
 * Computes sizes in 64 bits and narrows them only once they are known to fit, for both the rows
 * written and the section read.
 */
#include "block_rows.h"

#include <cstddef>
#include <cstdint>

namespace Vellumcrafting {

bool block_rows(LONG width, LONG height, BlockRows& rows) {
    if (width <= 0 || height <= 0) return false;
    // Width 5 gives 18, cut to 16: 15 bytes of pixels and one of padding.
    const unsigned long long stride = (3ull * static_cast<unsigned long long>(width) + 3) & ~3ull;
    const unsigned long long bytes = stride * static_cast<unsigned long long>(height);  // below 2^65 / 2
    if (bytes > 0xFFFFFFFFull || !fits_address_space(bytes + sizeof(BITMAPINFOHEADER))) return false;
    // Height is at least 1, so the stride is no larger than the total just checked.
    rows.stride = static_cast<UINT>(stride);
    rows.bytes = static_cast<DWORD>(bytes);
    return true;
}

bool fits_address_space(unsigned long long bytes) { return bytes <= static_cast<std::size_t>(PTRDIFF_MAX); }

bool is_packable_section(const DIBSECTION& section) {
    const LONG width = section.dsBmih.biWidth, height = section.dsBmih.biHeight;
    if (!section.dsBm.bmBits || section.dsBmih.biBitCount != 32 || width <= 0 || height <= 0) return false;
    const unsigned long long row = 4ull * static_cast<unsigned long long>(width);
    // Equality rules out gaps between rows, so the section spans exactly row x height bytes.
    return section.dsBm.bmWidthBytes > 0 && static_cast<unsigned long long>(section.dsBm.bmWidthBytes) == row &&
           fits_address_space(row * static_cast<unsigned long long>(height));
}

}  // namespace Vellumcrafting
