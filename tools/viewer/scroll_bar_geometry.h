// Where the thumb of a drawn scroll bar lies, and which position a dragged thumb stands for: for front
// ends that draw scroll bars of their own.
#pragma once

#include <algorithm>

#include "view_controller.h"

namespace vcview {

struct Thumb {
    int start = 0;  // pixels from the track's start
    int length = 0;
};

inline constexpr int smallest_thumb = 16;

// The thumb on a track of `track` pixels: as long as the page is of the whole, at least smallest_thumb,
// and the whole track where the page fits.
inline Thumb thumb_of(const ScrollBar& bar, int track) {
    if (bar.limit == 0 || track <= 0) return {0, std::max(0, track)};
    const unsigned long long whole = static_cast<unsigned long long>(bar.limit) + bar.page;
    const int length = std::min(
        track, std::max(smallest_thumb, static_cast<int>(track * static_cast<unsigned long long>(bar.page) / whole)));
    const unsigned long long position = std::min(bar.position, bar.limit);
    return {static_cast<int>((track - length) * position / bar.limit), length};
}

// The position of a thumb dragged so that it starts at `start`, rounded to the nearest.
inline UINT position_at(const ScrollBar& bar, int track, int start) {
    const Thumb thumb = thumb_of(bar, track);
    const int room = track - thumb.length;
    if (room <= 0) return 0;
    const long long clamped = std::max(0, std::min(start, room));
    return static_cast<UINT>((clamped * static_cast<long long>(bar.limit) + room / 2) / room);
}

}  // namespace vcview
