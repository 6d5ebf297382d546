// The PNG reader walks the chunks from the signature to IEND: IHDR gives the size and the pixel layout,
// PLTE the palette, pHYs the resolution, and the IDAT chunks' data, one zlib stream of filtered rows, are
// what /FlateDecode with /Predictor 15 takes as they are.
#include "carried_pages.h"

#include <cstring>

namespace Vellumcrafting::pdf {
namespace {

constexpr BYTE signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr DWORD longest_chunk = 0x7FFFFFFFu;  // the format's own bound on a chunk's length
constexpr DWORD chunk_frame = 12;             // length, type and CRC around a chunk's data

enum : BYTE { grey = 0, truecolour = 2, indexed = 3 };

bool is_type(const BYTE* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

bool carried_layout(BYTE colour_type, BYTE depth) {
    switch (colour_type) {
        // 16-bit samples are decoded instead: readers give them back at 8 bits, so they could not be
        // read back exactly, and the library's pages hold 8 bits a sample in any case.
        case grey:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case truecolour:
            return depth == 8;
        case indexed:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        default:
            return false;  // grey or colour with alpha
    }
}

}  // namespace

bool read_png_page(ByteSource& source, PageImages& page) {
    BYTE head[8];
    if (!source.read_at(0, head, 8) || std::memcmp(head, signature, 8) != 0) return false;

    PdfImage image;
    image.filter = Filter::flate_png;
    BYTE colour_type = 0;
    bool headed = false, ended = false;
    ULONGLONG at = 8;
    while (!ended) {
        BYTE frame[8];
        if (!source.read_at(at, frame, 8)) return false;
        const DWORD length = big_endian_32(frame);
        const BYTE* type = frame + 4;
        if (length > longest_chunk || !source.holds(at, ULONGLONG{length} + chunk_frame)) return false;
        const ULONGLONG data = at + 8;
        if (!headed && !is_type(type, "IHDR")) return false;

        if (is_type(type, "IHDR")) {
            BYTE h[13];
            if (headed || length != 13 || !source.read_at(data, h, 13)) return false;
            image.width = big_endian_32(h);
            image.height = big_endian_32(h + 4);
            const BYTE depth = h[8];
            colour_type = h[9];
            const bool standard = h[10] == 0 && h[11] == 0 && h[12] == 0;  // deflate, adaptive, not interlaced
            if (!standard || !carried_layout(colour_type, depth)) return false;
            if (image.width == 0 || image.height == 0 || image.width > longest_chunk || image.height > longest_chunk)
                return false;
            image.bits_per_component = depth;
            image.components = colour_type == truecolour ? 3 : 1;
            image.colour = colour_type == truecolour ? ColourSpace::rgb
                           : colour_type == indexed  ? ColourSpace::indexed
                                                     : ColourSpace::grey;
            headed = true;
        } else if (is_type(type, "PLTE")) {
            const DWORD entries = length / 3;
            if (length % 3 != 0 || entries == 0 || entries > 256 || !image.palette.empty()) return false;
            image.palette.resize(length);
            if (!source.read_at(data, image.palette.data(), length)) return false;
        } else if (is_type(type, "tRNS")) {
            return false;  // transparency: the decoder composes it as the library's pages have it
        } else if (is_type(type, "pHYs")) {
            BYTE p[9];
            if (length != 9 || !source.read_at(data, p, 9)) return false;
            if (p[8] == 1) {  // pixels per metre
                page.dpi_x = big_endian_32(p) * 0.0254;
                page.dpi_y = big_endian_32(p + 4) * 0.0254;
            }
        } else if (is_type(type, "IDAT")) {
            if (length) image.extents.push_back({data, length});
        } else if (is_type(type, "IEND")) {
            ended = true;
        } else if (!(type[0] & 0x20)) {
            return false;  // a critical chunk this reader does not know
        }
        at += ULONGLONG{length} + chunk_frame;
    }
    if (image.extents.empty()) return false;
    if (image.colour == ColourSpace::indexed) {
        if (image.palette.empty() || image.palette.size() / 3 > (1u << image.bits_per_component)) return false;
    } else {
        image.palette.clear();  // a suggested palette of a grey or colour image means nothing here
    }
    page.images.push_back(std::move(image));
    return true;
}

}  // namespace Vellumcrafting::pdf
