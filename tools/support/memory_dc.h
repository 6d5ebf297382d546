// A memory DC with a DIB section selected into it: what a host draws a view into and reads it back from,
// as it would draw into a window's DC.
#pragma once

#include <cstddef>

#include "windows_names.h"

namespace vchost {

// A DC, a section of width x height pixels of bits_per_pixel (32 or 24) selected into it, and the
// selection it replaced, which is put back before the section and the DC go. As in a BITMAPINFOHEADER, a
// negative height makes the section top-down, a positive one bottom-up.
class MemoryDC {
public:
    MemoryDC(int width, int height, int bits_per_pixel = 32);
    ~MemoryDC();
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    // The DC and the section were both made.
    bool ready() const { return dc_ && section_ && bits_; }
    HDC dc() const { return dc_; }
    HBITMAP section() const { return section_; }
    BYTE* bits() const { return bits_; }
    // The header the section was made from.
    const BITMAPINFOHEADER& header() const { return header_; }

    int width() const { return header_.biWidth; }
    // Rows, whichever way they run.
    int height() const { return header_.biHeight < 0 ? -header_.biHeight : header_.biHeight; }
    bool top_down() const { return header_.biHeight < 0; }
    int bits_per_pixel() const { return header_.biBitCount; }
    std::size_t stride() const { return stride_; }
    std::size_t size() const { return stride_ * static_cast<std::size_t>(height()); }

    // Row y, counted from the top of the picture.
    BYTE* row(int y) const { return bits_ + stride_ * static_cast<std::size_t>(top_down() ? y : height() - 1 - y); }
    // Pixel (x, y), counted from the top, as 0x00RRGGBB.
    unsigned pixel(int x, int y) const;

private:
    HDC dc_ = nullptr;
    HBITMAP section_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    BYTE* bits_ = nullptr;
    BITMAPINFOHEADER header_{};
    std::size_t stride_ = 0;
};

}  // namespace vchost
