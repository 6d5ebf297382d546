// The JPEG reader walks the markers from the start of the file to the first scan: the frame header gives
// the size, precision and components, JFIF's APP0 the density, Adobe's APP14 whether CMYK is stored inverted.
#include "carried_pages.h"

namespace Vellumcrafting::pdf {
namespace {

constexpr BYTE marker_prefix = 0xFF;
constexpr BYTE start_of_image = 0xD8, end_of_image = 0xD9, start_of_scan = 0xDA;
constexpr BYTE app0 = 0xE0, app14 = 0xEE;

bool is_frame_marker(BYTE m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }
// Huffman-coded, 8-bit, sequential or progressive: what /DCTDecode takes.
bool is_carried_frame(BYTE m) { return m == 0xC0 || m == 0xC1 || m == 0xC2; }
// Markers that stand alone, without a length.
bool stands_alone(BYTE m) { return m == 0x01 || (m >= 0xD0 && m <= 0xD7); }

void read_jfif_density(const BYTE* data, DWORD length, PageImages& page) {
    if (length < 12 || data[0] != 'J' || data[1] != 'F' || data[2] != 'I' || data[3] != 'F' || data[4] != 0) return;
    const BYTE units = data[7];
    const double x = big_endian_16(data + 8), y = big_endian_16(data + 10);
    const double per_inch = units == 1 ? 1.0 : units == 2 ? 2.54 : 0.0;
    page.dpi_x = x * per_inch;
    page.dpi_y = y * per_inch;
}

bool is_adobe(const BYTE* data, DWORD length) {
    return length >= 12 && data[0] == 'A' && data[1] == 'd' && data[2] == 'o' && data[3] == 'b' && data[4] == 'e';
}

}  // namespace

bool read_jpeg_page(ByteSource& source, PageImages& page) {
    BYTE head[2];
    if (!source.read_at(0, head, 2) || head[0] != marker_prefix || head[1] != start_of_image) return false;
    BYTE tail[2];
    // A file cut short is left to the decoder, which says what is wrong with it.
    if (!source.read_at(source.size() - 2, tail, 2) || tail[0] != marker_prefix || tail[1] != end_of_image)
        return false;

    PdfImage image;
    image.filter = Filter::dct;
    bool adobe = false, framed = false;
    ULONGLONG at = 2;
    for (;;) {
        BYTE m[2];
        if (!source.read_at(at, m, 2) || m[0] != marker_prefix) return false;
        if (m[1] == marker_prefix) {  // fill byte before a marker
            ++at;
            continue;
        }
        at += 2;
        if (stands_alone(m[1])) continue;
        if (m[1] == start_of_image || m[1] == end_of_image) return false;
        BYTE length_bytes[2];
        if (!source.read_at(at, length_bytes, 2)) return false;
        const DWORD length = big_endian_16(length_bytes);
        if (length < 2 || !source.holds(at, length)) return false;
        if (m[1] == start_of_scan) break;

        const DWORD data_length = length - 2;
        if (m[1] == app0 || m[1] == app14 || is_frame_marker(m[1])) {
            BYTE data[16] = {};
            const DWORD wanted = data_length < sizeof data ? data_length : sizeof data;
            if (!source.read_at(at + 2, data, wanted)) return false;
            if (m[1] == app0) {
                if (page.dpi_x <= 0) read_jfif_density(data, wanted, page);
            } else if (m[1] == app14) {
                adobe = adobe || is_adobe(data, wanted);
            } else {
                if (!is_carried_frame(m[1]) || framed || wanted < 6) return false;
                const BYTE precision = data[0];
                image.height = big_endian_16(data + 1);
                image.width = big_endian_16(data + 3);
                image.components = data[5];
                if (precision != 8 || image.height == 0 || image.width == 0) return false;
                if (data_length != 6u + 3u * image.components) return false;
                framed = true;
            }
        }
        at += length;
    }
    if (!framed) return false;
    switch (image.components) {
        case 1:
            image.colour = ColourSpace::grey;
            break;
        case 3:
            image.colour = ColourSpace::rgb;
            break;
        case 4:
            image.colour = ColourSpace::cmyk;
            image.inverted_cmyk = adobe;
            break;
        default:
            return false;
    }
    image.extents.push_back({0, source.size()});
    page.images.push_back(std::move(image));
    return true;
}

}  // namespace Vellumcrafting::pdf
