// Helpers of the display tests: pages made here and taken in by sharing, and memory DCs to draw into.
#pragma once

#include <cstdlib>
#include <cstring>

#include "Vellumcraft.h"
#include "frame/dib_registry.h"

namespace vcdisplay {

// A memory DC with a bottom-up DIB section of w x h pixels (32 or 24 bits) selected into it.
class MemoryDC {
public:
    MemoryDC(int w, int h, int bit_count = 32);
    ~MemoryDC();
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Pixel (x, y) counted from the top, as 0x00RRGGBB.
    unsigned pixel(int x, int y) const;
    void fill(unsigned rgb);
    // Every pixel of the section has this colour.
    bool all(unsigned rgb) const;

private:
    HDC dc_ = nullptr;
    HBITMAP section_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    BYTE* bits_ = nullptr;
    int width_, height_, bit_count_;
    std::size_t stride_;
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

inline MemoryDC::MemoryDC(int w, int h, int bit_count) : width_(w), height_(h), bit_count_(bit_count) {
    stride_ = ((static_cast<std::size_t>(w) * bit_count + 31) / 32) * 4;
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bit_count);
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    section_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<BYTE*>(bits);
    previous_ = SelectObject(dc_, section_);
}

inline MemoryDC::~MemoryDC() {
    SelectObject(dc_, previous_);
    DeleteObject(section_);
    DeleteDC(dc_);
}

inline unsigned MemoryDC::pixel(int x, int y) const {
    const BYTE* p = bits_ + stride_ * static_cast<std::size_t>(height_ - 1 - y) + x * (bit_count_ / 8);
    return p[0] | (p[1] << 8) | (static_cast<unsigned>(p[2]) << 16);
}

inline void MemoryDC::fill(unsigned rgb) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            BYTE* p = bits_ + stride_ * static_cast<std::size_t>(y) + x * (bit_count_ / 8);
            p[0] = static_cast<BYTE>(rgb);
            p[1] = static_cast<BYTE>(rgb >> 8);
            p[2] = static_cast<BYTE>(rgb >> 16);
        }
}

inline bool MemoryDC::all(unsigned rgb) const {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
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

}  // namespace vcdisplay
