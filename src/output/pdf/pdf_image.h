// One image of a page as the container writes it: its dictionary's facts and where its data lie, already
// encoded as the filter takes them (a JPEG file, a G4 strip, a PNG's IDAT data).
#pragma once

#include <string>
#include <vector>

#include "byte_source.h"

namespace Vellumcrafting::pdf {

enum class ColourSpace { grey, rgb, cmyk, indexed };
enum class Filter { dct, ccitt_g4, flate_png };

// A run of encoded bytes in the image's source; the image's data are its extents one after another.
struct Extent {
    ULONGLONG offset;
    ULONGLONG length;
};

struct PdfImage {
    DWORD width = 0;
    DWORD height = 0;
    ColourSpace colour = ColourSpace::rgb;
    int bits_per_component = 8;
    int components = 3;         // of the pixels as stored: 1 for indexed
    std::vector<BYTE> palette;  // RGB triples, for indexed
    Filter filter = Filter::flate_png;
    bool black_is_1 = false;     // G4: the coded white runs are 1 bits
    bool inverted_cmyk = false;  // JPEG: Adobe's CMYK, stored inverted
    std::vector<Extent> extents;

    ULONGLONG data_length() const {
        ULONGLONG total = 0;
        for (const Extent& e : extents) total += e.length;
        return total;
    }
};

// A page: its images stacked top to bottom (one, or one a TIFF strip), all of one width, and its
// resolution in dots per inch (0 or less where the file has none).
struct PageImages {
    std::vector<PdfImage> images;
    double dpi_x = 0;
    double dpi_y = 0;

    DWORD width() const { return images.empty() ? 0 : images.front().width; }
    ULONGLONG height() const {
        ULONGLONG rows = 0;
        for (const PdfImage& i : images) rows += i.height;
        return rows;
    }
};

}  // namespace Vellumcrafting::pdf
