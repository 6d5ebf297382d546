// Where the parts of a host's packed DIB lie, read by the rules of the DIB format: a header of biSize
// bytes, three bit-field masks after a 40-byte header, a colour table of biClrUsed entries (the full
// table for 1, 4 and 8 bits per pixel when it is 0), then the pixel rows.
#pragma once

#include "Vellumcraft.h"

namespace Vellumcrafting {

// Bytes from the start of the DIB to its first pixel row: the header, masks and colour table that GDI+
// is given as the bitmap's description.
struct HostDibLayout {
    SIZE_T info_bytes = 0;
};

// Reads the layout of the DIB at dib, whose memory block holds available bytes. Answers false when the
// header can't be read (shorter than 40 bytes, no width or height) or when the header, masks, colour
// table and rows it describes need more bytes than the block holds. Reads only the 40-byte header.
bool read_host_dib_layout(const BYTE* dib, SIZE_T available, HostDibLayout& layout);

}  // namespace Vellumcrafting
