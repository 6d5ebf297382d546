/*
 * Adds up header, masks and colour table from a copy of the header, then checks that the rest of
 * the block holds the pixels; layout is written only when every check has passed.
 */
#include "host_dib_layout.h"

#include <cstring>
#include <limits>

namespace Vellumcrafting {

bool read_host_dib_layout(const BYTE* dib, SIZE_T available, HostDibLayout& layout) {
    if (!dib || available < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib, sizeof header);
    if (header.biSize < sizeof(BITMAPINFOHEADER)) return false;

    // Counted in 64 bits: no field can make the sum wrap.
    unsigned long long info = header.biSize;
    // A longer header counts the masks within biSize, so only the 40-byte one adds 12 bytes.
    if (header.biCompression == BI_BITFIELDS && header.biSize == sizeof(BITMAPINFOHEADER)) info += 3 * sizeof(DWORD);
    unsigned long long colours = header.biClrUsed;
    if (colours == 0 && header.biBitCount >= 1 && header.biBitCount <= 8) colours = 1ull << header.biBitCount;
    info += colours * sizeof(RGBQUAD);
    // Must come before the subtraction, which would otherwise wrap to a huge room.
    if (info > available) return false;
    const unsigned long long room = available - info;

    if (header.biCompression == BI_RGB || header.biCompression == BI_BITFIELDS) {
        if (header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == std::numeric_limits<LONG>::min() ||
            header.biBitCount == 0)
            return false;
        const unsigned long long stride =
            (static_cast<unsigned long long>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
        const unsigned long long height =
            header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : static_cast<long long>(header.biHeight);
        // Dividing avoids a product that could pass 64 bits: with room 100 and height 3 the
        // quotient is 33, so a stride of 32 passes and 36 fails.
        if (stride > room / height) return false;
    } else if (header.biSizeImage > room) {
        // Compressed rows: biSizeImage gives their length.
        return false;
    }
    layout.info_bytes = static_cast<SIZE_T>(info);
    return true;
}

}  // namespace Vellumcrafting
