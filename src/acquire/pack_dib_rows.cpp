// pack_DIB_rows: the 32-bit rows of the intermediate bitmap into the 24-bit rows of the new block. Every
// load and rotation of a page runs through here, so it moves four pixels at a time as whole words.
#include <cstdint>
#include <cstring>

#include "Vellumcraft.h"
#include "pack_row_wide.h"

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "The packing below assumes little-endian words, as on every Windows target."
#endif

namespace Vellumcrafting {
namespace {

inline std::uint32_t load_word(const BYTE* p) {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

inline void store_word(BYTE* p, std::uint32_t word) { std::memcpy(p, &word, sizeof word); }

// Blue, green, red of each source pixel; its fourth byte is dropped. Writes exactly 3 x width bytes.
void pack_row(const BYTE* __restrict source, BYTE* __restrict target, std::size_t width) {
    std::size_t x = pack_row_wide(source, target, width);
    for (; x + 4 <= width; x += 4) {
        const std::uint32_t p0 = load_word(source + 4 * x), p1 = load_word(source + 4 * x + 4),
                            p2 = load_word(source + 4 * x + 8), p3 = load_word(source + 4 * x + 12);
        BYTE* out = target + 3 * x;
        store_word(out, (p0 & 0x00FFFFFFu) | (p1 << 24));
        store_word(out + 4, ((p1 >> 8) & 0x0000FFFFu) | (p2 << 16));
        store_word(out + 8, ((p2 >> 16) & 0x000000FFu) | (p3 << 8));
    }
    for (; x < width; ++x) {
        target[3 * x] = source[4 * x];
        target[3 * x + 1] = source[4 * x + 1];
        target[3 * x + 2] = source[4 * x + 2];
    }
}

}  // namespace

void CVellumcraft::pack_DIB_rows(UINT stride, const BYTE* source) {
    const auto width = static_cast<std::size_t>(DIB_header.biWidth);
    const auto height = static_cast<std::size_t>(DIB_header.biHeight);
    DIB_header.biBitCount = 24;
    DIB_header.biSizeImage = static_cast<DWORD>(stride * height);

    BYTE* block = static_cast<BYTE*>(image_DIB);
    std::memcpy(block, &DIB_header, sizeof DIB_header);
    // The fill bytes at the end of each row stay as the zero-filled allocation left them.
    BYTE* rows = block + sizeof DIB_header;
    for (std::size_t r = 0; r < height; ++r) pack_row(source + r * 4 * width, rows + r * stride, width);
}

}  // namespace Vellumcrafting
