// The largest picture the stand-in makes, and the one place where a picture's rows and size are worked
// out from its dimensions. Every path that allocates a picture asks here first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vcplatform {

// Larger picture buffers are refused outright, as a real allocator would refuse them. Below it, row and
// offset arithmetic on a picture stays far from wrapping.
constexpr std::size_t largest_picture_bytes = std::size_t(1) << 36;

constexpr bool picture_fits(std::uint64_t bytes) { return bytes <= largest_picture_bytes; }

// Rows of a picture padded to 4 bytes, as DIB sections and GDI+ bitmaps pad them, and its whole size.
struct PictureSize {
    std::size_t stride = 0;
    std::size_t bytes = 0;
};

// The size of width x height pixels of bits_per_pixel, computed without wrapping. False for no pixels at
// all, and for more than largest_picture_bytes.
bool picture_size(std::uint64_t width, std::uint64_t height, unsigned bits_per_pixel, PictureSize& size);

}  // namespace vcplatform
