#include "png_rgb_rows.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "../worker_pool.h"

namespace vcplatform::codecs {
namespace {

constexpr std::size_t pixel_bytes = 3;

struct DecompressorRelease {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

std::uint32_t big_endian(const BYTE* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

struct ChunkHeader {
    std::uint32_t length = 0;
    BYTE type[4] = {};
    bool is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
};

bool read_header(ImageFile& file, ChunkHeader& header) {
    BYTE bytes[8];
    if (!file.read_exact(bytes, sizeof bytes)) return false;
    header.length = big_endian(bytes);
    std::memcpy(header.type, bytes + 4, 4);
    return header.length <= 0x7fffffffu;
}

// Reads a chunk's data, into `into` when it is not null, and its CRC, and answers whether the CRC is right.
// Data not kept passes through a small buffer.
bool read_checked(ImageFile& file, const ChunkHeader& header, BYTE* into) {
    std::uint32_t sum = libdeflate_crc32(0, header.type, 4);
    BYTE piece[4096];
    for (std::size_t done = 0; done < header.length;) {
        const std::size_t take =
            into ? header.length - done : std::min<std::size_t>(sizeof piece, header.length - done);
        BYTE* target = into ? into + done : piece;
        if (!file.read_exact(target, take)) return false;
        sum = libdeflate_crc32(sum, target, take);
        done += take;
    }
    BYTE crc[4];
    return file.read_exact(crc, sizeof crc) && sum == big_endian(crc);
}

bool ancillary(const ChunkHeader& header) {
    for (BYTE c : header.type)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return (header.type[0] & 0x20) != 0;
}

// The IDAT data from the first chunk on, gathered into one block no larger than the rest of the file, and
// the chunks after it up to a clean IEND.
// Plain memory, given back to the system when freed: a kept block of this size would stay in the process
// beside the page and its DIB block.
struct Gathered {
    std::unique_ptr<BYTE[]> block;
    std::size_t size = 0;
};

bool gather_data(ImageFile& file, Gathered& data) {
    if (file.position() < 8 || file.position() > file.size()) return false;
    BYTE first[8];
    if (!file.read_exact_at(file.position() - 8, first, sizeof first)) return false;
    ChunkHeader header;
    header.length = big_endian(first);
    std::memcpy(header.type, first + 4, 4);
    if (!header.is("IDAT") || header.length > 0x7fffffffu) return false;
    // Every chunk's data is in the rest of the file, so the rest of the file holds it all.
    const auto rest = static_cast<std::size_t>(file.size() - file.position());
    data.block.reset(new (std::nothrow) BYTE[rest ? rest : 1]);
    if (!data.block) return false;
    while (header.is("IDAT")) {
        if (header.length > rest - data.size || !read_checked(file, header, data.block.get() + data.size)) return false;
        data.size += header.length;
        if (!read_header(file, header)) return false;
    }
    while (!header.is("IEND")) {
        if (!ancillary(header) || !read_checked(file, header, nullptr) || !read_header(file, header)) return false;
    }
    return header.length == 0 && read_checked(file, header, nullptr);
}

// ----------------------------------------------------------------------------------------- unfiltering

#if defined(__SSE2__)
// One pixel's three bytes in the low lanes of a register, as 16-bit numbers; the fourth lane holds the
// next byte, which no other lane mixes with. Reads four bytes: `more` says the fourth is there to read.
inline __m128i load_pixel(const BYTE* p, bool more) {
    std::uint32_t v;
    if (more)
        std::memcpy(&v, p, 4);
    else
        v = p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), _mm_setzero_si128());
}

inline void store_pixel(BYTE* p, __m128i v) {
    const auto word = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
    const auto low = static_cast<std::uint16_t>(word);
    std::memcpy(p, &low, 2);
    p[2] = static_cast<BYTE>(word >> 16);
}

inline __m128i absolute(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

// Each pixel depends on the one before it, so the three bytes of a pixel go together.
void unfilter_average(const BYTE* in, const BYTE* prev, BYTE* out, std::size_t bytes) {
    __m128i left = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi16(255);
    for (std::size_t i = 0; i < bytes; i += pixel_bytes) {
        const bool more = i + pixel_bytes < bytes;
        const __m128i up = load_pixel(prev + i, more);
        left = _mm_and_si128(_mm_add_epi16(load_pixel(in + i, more), _mm_srli_epi16(_mm_add_epi16(left, up), 1)), low);
        store_pixel(out + i, left);
    }
}

void unfilter_paeth(const BYTE* in, const BYTE* prev, BYTE* out, std::size_t bytes) {
    __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi16(255);
    for (std::size_t i = 0; i < bytes; i += pixel_bytes) {
        const bool more = i + pixel_bytes < bytes;
        const __m128i b = load_pixel(prev + i, more);
        // With p = a + b - c: |p - a| = |b - c|, |p - b| = |a - c|, |p - c| = |a + b - 2c|.
        const __m128i pa = absolute(_mm_sub_epi16(b, c));
        const __m128i pb = absolute(_mm_sub_epi16(a, c));
        const __m128i pc = absolute(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
        const __m128i least = _mm_min_epi16(pa, _mm_min_epi16(pb, pc));
        // a where pa is least, else b where pb is, else c: the order of the ties is the filter's.
        const __m128i take_a = _mm_cmpeq_epi16(least, pa);
        const __m128i take_b = _mm_andnot_si128(take_a, _mm_cmpeq_epi16(least, pb));
        const __m128i take_c = _mm_andnot_si128(_mm_or_si128(take_a, take_b), _mm_set1_epi16(-1));
        const __m128i predicted =
            _mm_or_si128(_mm_or_si128(_mm_and_si128(take_a, a), _mm_and_si128(take_b, b)), _mm_and_si128(take_c, c));
        a = _mm_and_si128(_mm_add_epi16(load_pixel(in + i, more), predicted), low);
        store_pixel(out + i, a);
        c = b;
    }
}
#else
inline unsigned paeth(unsigned a, unsigned b, unsigned c) {
    const int p = static_cast<int>(a + b) - static_cast<int>(c);
    const unsigned pa = static_cast<unsigned>(std::abs(p - static_cast<int>(a)));
    const unsigned pb = static_cast<unsigned>(std::abs(p - static_cast<int>(b)));
    const unsigned pc = static_cast<unsigned>(std::abs(p - static_cast<int>(c)));
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

void unfilter_average(const BYTE* in, const BYTE* prev, BYTE* out, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        const unsigned left = i >= pixel_bytes ? out[i - pixel_bytes] : 0;
        out[i] = static_cast<BYTE>(in[i] + ((left + prev[i]) >> 1));
    }
}

void unfilter_paeth(const BYTE* in, const BYTE* prev, BYTE* out, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i) {
        const unsigned a = i >= pixel_bytes ? out[i - pixel_bytes] : 0,
                       c = i >= pixel_bytes ? prev[i - pixel_bytes] : 0;
        out[i] = static_cast<BYTE>(in[i] + paeth(a, prev[i], c));
    }
}
#endif

// One row's bytes, filtered by `filter` against the row above (all zero above the first). False for a
// filter type PNG does not have.
bool unfilter(unsigned filter, const BYTE* __restrict in, const BYTE* __restrict prev, BYTE* __restrict out,
              std::size_t bytes) {
    switch (filter) {
        case 0:
            std::memcpy(out, in, bytes);
            return true;
        case 1:
            for (std::size_t i = 0; i < bytes; ++i)
                out[i] = static_cast<BYTE>(in[i] + (i >= pixel_bytes ? out[i - pixel_bytes] : 0));
            return true;
        case 2:
            for (std::size_t i = 0; i < bytes; ++i) out[i] = static_cast<BYTE>(in[i] + prev[i]);
            return true;
        case 3:
            unfilter_average(in, prev, out, bytes);
            return true;
        case 4:
            unfilter_paeth(in, prev, out, bytes);
            return true;
        default:
            return false;
    }
}

// Red, green, blue to blue, green, red, 255.
void widen_row(const BYTE* __restrict rgb, BYTE* __restrict bgrx, std::size_t width) {
    for (std::size_t x = 0; x < width; ++x) {
        bgrx[4 * x] = rgb[3 * x + 2];
        bgrx[4 * x + 1] = rgb[3 * x + 1];
        bgrx[4 * x + 2] = rgb[3 * x];
        bgrx[4 * x + 3] = 255;
    }
}

// Rows written top-down from the block's start are turned bottom-up, pairs of rows swapped on the pool.
void turn_rows_bottom_up(BYTE* block, std::size_t row_bytes, std::size_t height) {
    for_each_band(height / 2, band_size(64), [&](std::size_t begin, std::size_t end) {
        std::unique_ptr<BYTE[]> spare(new (std::nothrow) BYTE[row_bytes]);
        for (std::size_t y = begin; y < end; ++y) {
            BYTE* top = block + y * row_bytes;
            BYTE* bottom = block + (height - 1 - y) * row_bytes;
            if (spare) {
                std::memcpy(spare.get(), top, row_bytes);
                std::memcpy(top, bottom, row_bytes);
                std::memcpy(bottom, spare.get(), row_bytes);
            } else {
                std::swap_ranges(top, top + row_bytes, bottom);
            }
        }
    });
}

}  // namespace

bool read_clean_rgb_rows(ImageFile& file, Picture& bitmap) {
    if (!bitmap.has_section_pixels()) return false;
    const std::size_t width = bitmap.width, height = bitmap.height;
    const std::size_t line = width * pixel_bytes + 1;  // a filter byte, then the row
    const std::size_t block_bytes = bitmap.section_block().size();
    const std::size_t row_bytes = width * 4;
    if (line > block_bytes / height) return false;

    Gathered compressed;
    if (!gather_data(file, compressed)) return false;
    // A smaller window lets zlib refuse distances that libdeflate would take.
    if (compressed.size < 2 || compressed.block.get()[0] != 0x78) return false;

    // Inflated into the end of the block: widening row y into the block's start never reaches the rows
    // after it, since row y ends at 4w(y + 1) and row y + 1 of the data starts beyond that.
    BYTE* block = bitmap.section_block().get();
    BYTE* data = block + (block_bytes - line * height);
    std::unique_ptr<libdeflate_decompressor, DecompressorRelease> inflater(libdeflate_alloc_decompressor());
    if (!inflater) return false;
    std::size_t used = 0, made = 0;
    if (libdeflate_zlib_decompress_ex(inflater.get(), compressed.block.get(), compressed.size, data, line * height,
                                      &used, &made) != LIBDEFLATE_SUCCESS ||
        used != compressed.size || made != line * height)
        return false;
    compressed.block.reset();

    std::vector<BYTE> rows(2 * (line - 1));
    BYTE* prev = rows.data();
    BYTE* cur = prev + (line - 1);
    std::memset(prev, 0, line - 1);
    for (std::size_t y = 0; y < height; ++y) {
        const BYTE* in = data + y * line;
        if (!unfilter(in[0], in + 1, prev, cur, line - 1)) return false;
        widen_row(cur, block + y * row_bytes, width);
        std::swap(prev, cur);
    }
    turn_rows_bottom_up(block, row_bytes, height);
    return true;
}

}  // namespace vcplatform::codecs
