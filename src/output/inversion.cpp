// Inversion: every byte of the pixel area complemented in place, fill bytes included. Every holder of
// the block sees the change.
#include <cstddef>

#include "../frame/failure_record.h"
#include "../frame/page_bitmap_info.h"
#include "Vellumcraft.h"

namespace Vellumcrafting {
namespace {

// Fixed-size blocks let the compiler turn the inner loop into vector instructions at any optimisation
// level that vectorises; the tail is done a byte at a time.
void complement_bytes(BYTE* bytes, std::size_t count) {
    constexpr std::size_t block = 64;
    std::size_t i = 0;
    for (; count - i >= block; i += block) {
        BYTE* p = bytes + i;
        for (std::size_t k = 0; k < block; ++k) p[k] = static_cast<BYTE>(~p[k]);
    }
    for (; i < count; ++i) bytes[i] = static_cast<BYTE>(~bytes[i]);
}

}  // namespace

int CVellumcraft::IP_contrast_invert() {
    if (!image_DIB) return failure::settle(status_no_image);
    complement_bytes(page_pixels(image_DIB), DIB_header.biSizeImage);
    return status_ok;
}

}  // namespace Vellumcrafting
