// pack_DIB_rows: the 32-bit rows of the intermediate bitmap into the 24-bit rows of the new block. Every
// load and rotation of a page runs through here, so it moves four pixels at a time as whole words.
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELLUMCRAFT_PACK_SSE2 1
#endif

#include "Vellumcraft.h"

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

#if defined(VELLUMCRAFT_PACK_SSE2)
// Four pixels at a time in one register: pixel i moves down by i bytes, from byte 4i to byte 3i. Each
// store writes 16 bytes of which 12 are pixels; the next store covers the other 4, so the loop stops
// while 4 spare bytes of the row remain.
std::size_t pack_row_wide(const BYTE* __restrict source, BYTE* __restrict target, std::size_t width) {
    std::size_t x = 0;
    for (; x + 6 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 4 * x));
        const __m128i lane0 = _mm_and_si128(pixels, _mm_set_epi32(0, 0, 0, 0x00ffffff));
        const __m128i lane1 =
            _mm_and_si128(_mm_srli_si128(pixels, 1), _mm_set_epi32(0, 0, 0x0000ffff, static_cast<int>(0xff000000u)));
        const __m128i lane2 =
            _mm_and_si128(_mm_srli_si128(pixels, 2), _mm_set_epi32(0, 0x000000ff, static_cast<int>(0xffff0000u), 0));
        const __m128i lane3 =
            _mm_and_si128(_mm_srli_si128(pixels, 3), _mm_set_epi32(0, static_cast<int>(0xffffff00u), 0, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 3 * x),
                         _mm_or_si128(_mm_or_si128(lane0, lane1), _mm_or_si128(lane2, lane3)));
    }
    return x;
}
#else
std::size_t pack_row_wide(const BYTE*, BYTE*, std::size_t) { return 0; }
#endif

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
