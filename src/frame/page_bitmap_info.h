// The description GDI+ gets of a page held in a DIB block: a copy of the object's header followed by one
// colour entry of four zero bytes. The pixels start 40 bytes into the block (the handle is the address).
#pragma once

#include "Vellumcraft.h"

namespace Vellumcrafting {

struct PageBitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colour;

    explicit PageBitmapInfo(const BITMAPINFOHEADER& page_header) : header(page_header), colour{0, 0, 0, 0} {}
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

inline BYTE* page_pixels(HGLOBAL block) { return static_cast<BYTE*>(block) + sizeof(BITMAPINFOHEADER); }

}  // namespace Vellumcrafting
