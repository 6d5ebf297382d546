// Paints the thumbnail strip into 32-bit pixels (0x00RRGGBB, rows from the top): the SDL viewer into its frame,
// the Win32 viewer into a DIB section it then draws on the strip's window. One painter, so both show the same.
#pragma once

#include <cstddef>
#include <cstdint>

#include "thumbnail_strip.h"

namespace vcview {

struct StripColours {
    static constexpr std::uint32_t background = 0x262626;
    static constexpr std::uint32_t waiting = 0x3a3a3a;  // a square whose thumbnail is not made yet
    static constexpr std::uint32_t failed = 0x5a2626;   // the placeholder of a page that could not be read
    static constexpr std::uint32_t cross = 0xa05050;    // the cross over that placeholder
    static constexpr std::uint32_t current = 0x3c8ce6;  // the frame around the current page's square
    static constexpr int frame = 3;                     // that frame's thickness, within the spacing
};

// The strip as it stands into the first ThumbnailStrip::width columns of `height` rows from `rows`, `stride`
// bytes apart.
void paint_strip(const ThumbnailStrip& strip, BYTE* rows, std::ptrdiff_t stride, int height);

}  // namespace vcview
