// The page facts that the TIFF readers share, and the byte order they put right.
#include "tiff_bands.h"

namespace vcplatform::codecs {

// Works in place; `pixel_bytes` must be at least 3, and any fourth byte, such as alpha, stays as
// it is.
void swap_red_blue(BYTE* row, UINT width, unsigned pixel_bytes) {
    for (UINT x = 0; x < width; ++x, row += pixel_bytes) {
        const BYTE red = row[0];
        row[0] = row[2];
        row[2] = red;
    }
}

// A missing width or height tag leaves 0 in its field, since neither has a default in libtiff.
PageFacts read_facts(TIFF* tiff) {
    PageFacts f;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &f.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &f.height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &f.bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &f.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &f.planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &f.orientation);
    // `extra` points into memory the handle owns, so it must not be used once the handle is closed
    // or moves to another directory.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &f.extra_count, &f.extra);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &f.compression);
    // 0 is PHOTOMETRIC_MINISWHITE, so a missing tag needs a value that matches no real
    // photometric.
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &f.photometric)) f.photometric = 0xffff;
    f.tiled = TIFFIsTiled(tiff) != 0;
    return f;
}

// `extra` is left out because two handles on the same page hold different pointers.
bool operator==(const PageFacts& a, const PageFacts& b) {
    return a.width == b.width && a.height == b.height && a.bits == b.bits && a.samples == b.samples &&
           a.photometric == b.photometric && a.planar == b.planar && a.orientation == b.orientation &&
           a.compression == b.compression && a.extra_count == b.extra_count && a.tiled == b.tiled;
}

}  // namespace vcplatform::codecs
