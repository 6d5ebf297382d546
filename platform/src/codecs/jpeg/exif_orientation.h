// The Orientation tag (0x0112) of the first IFD of an APP1 Exif segment: the little TIFF structure EXIF
// keeps its tags in, read here with every offset checked against the segment.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vcplatform::codecs {

// 1 to 8 from the segment's bytes after the marker and length ("Exif\0\0" first); 0 for none or damage.
std::uint16_t exif_orientation(const std::uint8_t* segment, std::size_t size);

}  // namespace vcplatform::codecs
