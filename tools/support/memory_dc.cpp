/*
 * Makes a DIB section selected into a memory DC and reads its pixels straight from the section's
 * memory.
 */
#include "memory_dc.h"

namespace vchost {

MemoryDC::MemoryDC(int width, int height, int bits_per_pixel) {
    header_.biSize = sizeof(BITMAPINFOHEADER);
    header_.biWidth = width;
    header_.biHeight = height;
    header_.biPlanes = 1;
    header_.biBitCount = static_cast<WORD>(bits_per_pixel);
    header_.biCompression = BI_RGB;
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits take 120 bits, (120 + 31) / 32 =
    // 4 units, so 16 bytes.
    stride_ = ((static_cast<std::size_t>(width < 0 ? 0 : width) * header_.biBitCount + 31) / 32) * 4;

    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader = header_;
    void* bits = nullptr;
    section_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<BYTE*>(bits);
    if (dc_ && section_) previous_ = SelectObject(dc_, section_);
}

MemoryDC::~MemoryDC() {
    // A bitmap must not be deleted while a DC still has it selected.
    if (previous_) SelectObject(dc_, previous_);
    if (section_) DeleteObject(section_);
    if (dc_) DeleteDC(dc_);
}

unsigned MemoryDC::pixel(int x, int y) const {
    const BYTE* p = row(y) + static_cast<std::size_t>(x) * (header_.biBitCount / 8);
    return p[0] | (p[1] << 8) | (static_cast<unsigned>(p[2]) << 16);
}

}  // namespace vchost
