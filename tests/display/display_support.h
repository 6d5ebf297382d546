// Helpers of the display tests: pages made here and taken in by sharing, and memory DCs to draw into.
#pragma once

#include <cstdlib>
#include <cstring>

#include "Vellumcraft.h"
#include "frame/dib_registry.h"
#include "memory_dc.h"

namespace vcdisplay {

// A memory DC with a bottom-up DIB section of w x h pixels (32 or 24 bits) selected into it.
class MemoryDC : public vchost::MemoryDC {
public:
    using vchost::MemoryDC::MemoryDC;
    void fill(unsigned rgb);
    // Every pixel of the section has this colour.
    bool all(unsigned rgb) const;
};

// Gives the image a w x h 24-bit page whose pixel (x, y), counted from the top, is pattern(x, y) as
// 0x00RRGGBB, taken in through the sharing path so that no decoding is involved. bit_count goes into the
// header as given (the rows are always 24-bit), to make pages GDI+ can't wrap.
inline void take_page(Vellumcrafting::CVellumcraft& image, LONG w, LONG h, unsigned (*pattern)(LONG x, LONG y),
                      WORD bit_count = 24) {
    const std::size_t stride = (3 * static_cast<std::size_t>(w) + 3) & ~std::size_t(3);
    HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 40 + stride * static_cast<std::size_t>(h));
    auto* header = static_cast<BITMAPINFOHEADER*>(block);
    *header = {sizeof(BITMAPINFOHEADER), w, h, 1, bit_count, BI_RGB, static_cast<DWORD>(stride * h), 3780, 3780, 0, 0};
    BYTE* rows = static_cast<BYTE*>(block) + 40;
    for (LONG y = 0; y < h; ++y) {
        BYTE* row = rows + static_cast<std::size_t>(h - 1 - y) * stride;
        for (LONG x = 0; x < w; ++x) {
            const unsigned rgb = pattern(x, y);
            row[3 * x] = static_cast<BYTE>(rgb);
            row[3 * x + 1] = static_cast<BYTE>(rgb >> 8);
            row[3 * x + 2] = static_cast<BYTE>(rgb >> 16);
        }
    }
    // Registered as if another object held it, so that the import shares it; then that holder lets go.
    Vellumcrafting::DIB_registry_adjust(block, true);
    image.image_import_DIB(block);
    Vellumcrafting::DIB_registry_adjust(block, false);
}

inline void MemoryDC::fill(unsigned rgb) {
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            BYTE* p = row(y) + x * (bits_per_pixel() / 8);
            p[0] = static_cast<BYTE>(rgb);
            p[1] = static_cast<BYTE>(rgb >> 8);
            p[2] = static_cast<BYTE>(rgb >> 16);
        }
}

inline bool MemoryDC::all(unsigned rgb) const {
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x)
            if (pixel(x, y) != rgb) return false;
    return true;
}

// Largest difference of the three channels of two 0x00RRGGBB colours.
inline int channel_distance(unsigned a, unsigned b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int d = std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff));
        if (d > worst) worst = d;
    }
    return worst;
}

// a blended over b with alpha (0..255), as GDI+ composes source-over.
inline unsigned blend(unsigned a, unsigned b, unsigned alpha) {
    unsigned out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned ca = (a >> shift) & 0xff, cb = (b >> shift) & 0xff;
        out |= ((ca * alpha + cb * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

// Wine's GDI+ maps each pixel of a scaled draw back to the page in floating point and leaves out those
// that land a rounding error before the page's first column or row, whatever the modes: the background
// beneath the page shows there. Only the Windows build, under Wine, may leave such a pixel out.
inline bool wine_may_leave_out(bool first_column_or_row) {
#ifdef _WIN32
    return first_column_or_row;
#else
    static_cast<void>(first_column_or_row);
    return false;
#endif
}

}  // namespace vcdisplay
