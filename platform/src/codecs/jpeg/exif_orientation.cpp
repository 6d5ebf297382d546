/*
 * Walks the first TIFF directory in an Exif segment, in whichever byte order the segment declares,
 * and gives up with 0 at the first thing that doesn't fit.
 */
#include "exif_orientation.h"

#include <cstring>

namespace vcplatform::codecs {

std::uint16_t exif_orientation(const std::uint8_t* segment, std::size_t size) {
    constexpr std::size_t header = 6;  // "Exif\0\0"
    // At least 8 bytes must follow the prefix, so the reads up to u32(4) stay inside and length -
    // 2 below can't wrap.
    if (!segment || size < header + 8 || std::memcmp(segment, "Exif\0\0", header) != 0) return 0;
    const std::uint8_t* tiff = segment + header;
    const std::size_t length = size - header;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 0;
    auto u16 = [&](std::size_t at) -> std::uint32_t {
        return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1];
    };
    auto u32 = [&](std::size_t at) -> std::uint32_t {
        return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
    };
    if (u16(2) != 42) return 0;
    const std::uint32_t ifd = u32(4);
    if (ifd < 8 || ifd > length - 2) return 0;
    const std::uint32_t entries = u16(ifd);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t entry = ifd + 2 + std::size_t(i) * 12;
        // The entry count is only a claim: with the directory at 8, the first entry starts at 10
        // and needs a length of 22.
        if (entry + 12 > length) return 0;
        if (u16(entry) != 0x0112) continue;
        // One SHORT, held in the first two bytes of the value field.
        if (u16(entry + 2) != 3 || u32(entry + 4) != 1) return 0;
        const std::uint32_t value = u16(entry + 8);
        return value >= 1 && value <= 8 ? static_cast<std::uint16_t>(value) : 0;
    }
    return 0;
}

}  // namespace vcplatform::codecs
