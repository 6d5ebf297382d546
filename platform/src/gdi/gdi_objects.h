// The stand-in's GDI objects: DIB sections and memory device contexts.
#pragma once

#include <cstddef>

#include "../large_buffers.h"
#include "../test_build.h"
#include "vcplatform/gdi.h"

namespace vcplatform {

class DibSection final : public HBITMAP__ {
public:
    BITMAPINFOHEADER header{};  // biHeight keeps its sign: negative for top-down rows
    DWORD masks[3] = {0, 0, 0};
    RGBQUAD colours[256] = {};
    UINT colour_count = 0;
    BYTE* bits = nullptr;  // the first row in memory
    std::size_t row_bytes = 0;
    std::size_t size = 0;
    HDC selected_into = nullptr;
    // How GetObjectA describes it: as it is, unless the test build asked for a rendering that can't be used.
    test_build::SectionFault description_fault = test_build::SectionFault::none;

    DibSection();
    ~DibSection();
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;

    UINT width() const { return static_cast<UINT>(header.biWidth); }
    UINT height() const { return static_cast<UINT>(header.biHeight < 0 ? -header.biHeight : header.biHeight); }
    bool top_down() const { return header.biHeight < 0; }
    // Row y counted from the top of the picture.
    BYTE* row(UINT y) const {
        std::size_t index = top_down() ? y : height() - 1 - y;
        return bits + index * row_bytes;
    }
};

class DeviceContext final : public HDC__ {
public:
    DibSection* selected = nullptr;
    // The 1 x 1 monochrome bitmap a new memory DC starts with; it lives as long as the DC.
    DibSection* default_bitmap = nullptr;

    DeviceContext();
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;
};

// Answers the object behind a handle, or null when the handle is not a live object of that kind.
DibSection* as_dib_section(HGDIOBJ handle);
DeviceContext* as_device_context(HDC handle);

// Makes a DIB section as CreateDIBSection does (without the caller's checks on usage and section). Its
// bits are zero-filled unless the caller is to write every byte of them itself.
DibSection* create_dib_section(const BITMAPINFO* info, bool zeroed = true);

// Makes a DIB section whose bits are a block already filled, taken from `bits` (exactly the section's size)
// without a copy. Null, with `bits` left as it was, when the header or the size does not fit.
DibSection* create_dib_section_over(const BITMAPINFO* info, LargeBlock& bits);

}  // namespace vcplatform
