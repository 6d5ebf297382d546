#include "png_rgb_rows.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "../../large_buffers.h"
#include "../../worker_pool.h"
#include "png_piece_index.h"
#include "png_piece_rows.h"
#include "png_unfilter_row.h"

namespace vcplatform::codecs {
namespace {

using png_unfilter::pixel_bytes;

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

// The IDAT data from the first chunk on, gathered into one block, and the chunks after it up to a clean IEND.
// Plain memory, given back to the system when freed: a kept block of this size would stay in the process
// beside the page and its DIB block.
struct Gathered {
    struct Release {
        void operator()(BYTE* block) const { std::free(block); }
    };
    std::unique_ptr<BYTE[], Release> block;
    std::size_t size = 0;
    // The data of the one index chunk after the image data, when there is exactly one of a readable size.
    std::vector<BYTE> index;
    bool index_found = false, index_usable = false;
};

// Reads the chunk into the index, or skips it as any other ancillary chunk after the data. A second index
// makes both unusable: which one was meant can't be told.
bool read_after_data(ImageFile& file, const ChunkHeader& header, Gathered& data) {
    if (!header.is(piece_index_type) || header.length > most_pieces * piece_entry_bytes)
        return read_checked(file, header, nullptr);
    data.index_usable = !data.index_found;
    data.index_found = true;
    data.index.resize(header.length);
    return read_checked(file, header, data.index.data());
}

// The most a clean file's image data may take: its inflated size stored in blocks of 65535 bytes, with
// room to spare. Longer data is possible, but no writer makes it; such a file is left to libpng. Bounding
// the block keeps a file with a long tail after its image from having its tail's size made resident.
std::size_t most_compressed_bytes(std::size_t inflated) { return inflated + inflated / 1024 + 4096; }

bool gather_data(ImageFile& file, std::size_t inflated, Gathered& data) {
    if (file.position() < 8 || file.position() > file.size()) return false;
    BYTE first[8];
    if (!file.read_exact_at(file.position() - 8, first, sizeof first)) return false;
    ChunkHeader header;
    header.length = big_endian(first);
    std::memcpy(header.type, first + 4, 4);
    if (!header.is("IDAT") || header.length > 0x7fffffffu) return false;
    // Every chunk's data is in the rest of the file, so the rest of the file holds it all.
    const auto rest =
        std::min(static_cast<std::size_t>(file.size() - file.position()), most_compressed_bytes(inflated));
    data.block.reset(static_cast<BYTE*>(allocate_resident(rest ? rest : 1)));
    if (!data.block) return false;
    while (header.is("IDAT")) {
        if (header.length > rest - data.size || !read_checked(file, header, data.block.get() + data.size)) return false;
        data.size += header.length;
        if (!read_header(file, header)) return false;
    }
    while (!header.is("IEND")) {
        if (!ancillary(header) || !read_after_data(file, header, data) || !read_header(file, header)) return false;
    }
    return header.length == 0 && read_checked(file, header, nullptr);
}

// ----------------------------------------------------------------------------------------- unfiltering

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
    if (!gather_data(file, line * height, compressed)) return false;
    // A smaller window lets zlib refuse distances that libdeflate would take.
    if (compressed.size < 2 || compressed.block.get()[0] != 0x78) return false;
    std::vector<PieceEntry> pieces;
    if (compressed.index_usable &&
        read_piece_index(compressed.index.data(), compressed.index.size(), compressed.size,
                         static_cast<std::uint32_t>(height), pieces) &&
        read_rgb_pieces(compressed.block.get(), compressed.size, pieces, bitmap))
        return true;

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
    const png_unfilter::Forms& forms = png_unfilter::unfilter_forms.chosen();
    for (std::size_t y = 0; y < height; ++y) {
        const BYTE* in = data + y * line;
        if (!unfilter_row(forms, in[0], in + 1, prev, cur, line - 1)) return false;
        forms.widen(cur, block + y * row_bytes, width);
        std::swap(prev, cur);
    }
    turn_rows_bottom_up(block, row_bytes, height);
    return true;
}

}  // namespace vcplatform::codecs
