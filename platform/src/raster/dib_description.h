// What a GDI bitmap header says about its pixels, in the stand-in's terms: the pixel format, any bit-field
// masks, the colour table and the row layout. Shared by every reader of a BITMAPINFO.
#pragma once

#include <cstddef>

#include "raster_types.h"
#include "vcplatform/gdi.h"

namespace vcplatform {

struct DibDescription {
    UINT width = 0;
    UINT height = 0;
    bool top_down = false;  // negative biHeight: the first row in memory is the top one
    PixelFormat format = format_undefined;
    // Red, green and blue masks of a bit-field DIB whose masks are not the format's own; else all zero.
    DWORD channel_masks[3] = {0, 0, 0};
    std::size_t stride = 0;  // bytes per row, padded to 4
    // Colour table: the entries an indexed format uses (0 for direct colour) and where the table starts,
    // counted from the header.
    UINT colour_count = 0;
    std::size_t colour_table_offset = 0;
    // Header, masks and colour table together: where the bits of a packed DIB begin.
    std::size_t bits_offset = 0;
    // Bytes of pixel rows the header describes.
    unsigned long long image_bytes = 0;
};

// Reads the header at info (40, 108 or 124 bytes; BI_RGB in 1, 4, 8, 16, 24 or 32 bits per pixel, or
// BI_BITFIELDS in 16 or 32). Answers false for any other header, an empty or impossibly large picture, or
// bit-field masks with a zero mask. Reads nothing beyond the header and the three masks.
bool describe_dib(const BITMAPINFO* info, DibDescription& description);

// The colour table of an indexed DIB as opaque ARGB (the reserved byte of each entry is ignored).
void read_dib_colours(const BITMAPINFO* info, const DibDescription& description, ARGB* colours);

}  // namespace vcplatform
