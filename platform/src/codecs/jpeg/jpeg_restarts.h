// Where the restart intervals of a baseline JPEG's one scan lie in its file, found by reading the
// entropy-coded data for its markers, so that the intervals can be decoded apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "../common/image_file.h"

namespace vcplatform::codecs {

struct RestartLayout {
    std::vector<BYTE> header;            // the file from SOI to the end of the SOS segment
    std::size_t height_at = 0;           // where in the header SOF's 16-bit height lies
    std::vector<std::uint64_t> markers;  // the file offset of each RSTn marker, in order
    std::uint64_t end_of_image = 0;      // the file offset of EOI
    std::uint64_t scan_start() const { return header.size(); }
    // Where interval i's data starts and ends in the file.
    std::uint64_t interval_start(std::size_t i) const { return i == 0 ? scan_start() : markers[i - 1] + 2; }
    std::uint64_t interval_end(std::size_t i) const { return i < markers.size() ? markers[i] : end_of_image; }
};

// Reads the header up to `scan_start` (where the decoder found the entropy-coded data) and the data to its
// end. Answers true only for a plain layout: a header of whole marker segments with one SOF0 or SOF1, then
// `intervals` intervals parted by RST0..RST7 in turn and ended by EOI, with no other marker and no fill
// byte between; anything else (a file cut short, a marker out of turn, a read failing) answers false.
bool find_restarts(const ImageFile& file, std::uint64_t scan_start, std::size_t intervals, RestartLayout& layout);

}  // namespace vcplatform::codecs
