// TIFF through libtiff: one page, 8 bits a sample, RGB (with unassociated alpha for bitmaps that have
// it), LZW in strips of libtiff's default size, and the resolution in dots per inch.
#include <unistd.h>

#include <cstdarg>
#include <memory>

#include <tiffio.h>

#include "encoder_output.h"
#include "encoders.h"

namespace vcplatform {
namespace {

// Nonzero tells libtiff that the message has been dealt with, so it does not go on to the global
// handler, which prints to stderr by default.
int silence(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// Sets the tags, writes the rows from the top and flushes, giving up at the first call that fails.
// The rows must already be in the layout that alpha asks for, 4 bytes a pixel with it and 3
// without, because libtiff takes each row's length from the tags.
bool write_page(TIFF* tiff, const BitmapObject& bitmap, EncoderRows& rows, bool alpha) {
    const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    bool set = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(bitmap.width)) &&
               TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(bitmap.height)) &&
               TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) &&
               TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, alpha ? 4 : 3) &&
               TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
               TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
               TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
               TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
               TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<double>(bitmap.dpi_x)) &&
               TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<double>(bitmap.dpi_y)) &&
               TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
               (!alpha || TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra));
    if (!set) return false;
    // Asked for only now, because libtiff works the default out from the row size, which depends
    // on the width, bits and samples set above.
    if (!TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0))) return false;
    for (UINT y = 0; y < bitmap.height; ++y) {
        if (TIFFWriteScanline(tiff, const_cast<BYTE*>(rows.row(y)), y, 0) < 0) return false;
    }
    // TIFFClose returns nothing, so a failure to write the last strip or the directory can only be
    // noticed by flushing here first.
    return TIFFFlush(tiff) == 1;
}

}  // namespace

Gdiplus::Status encode_tiff(const BitmapObject& bitmap, int fd) {
    const bool alpha = has_alpha(bitmap);
    EncoderRows rows(bitmap, alpha ? RowLayout::rgba : RowLayout::rgb);
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!rows.ready() || !options) return Gdiplus::OutOfMemory;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), silence, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), silence, nullptr);
    // libtiff closes the descriptor it is given; it gets a duplicate so that ours stays open.
    const int own = ::dup(fd);
    if (own < 0) return Gdiplus::Win32Error;
    TIFF* tiff = TIFFFdOpenExt(own, "page.tif", "w", options.get());
    // A failed open leaves the descriptor with the caller, so the duplicate has to be closed here;
    // after a successful open TIFFClose does it.
    if (!tiff) {
        ::close(own);
        return Gdiplus::Win32Error;
    }
    const bool written = write_page(tiff, bitmap, rows, alpha);
    TIFFClose(tiff);
    return written ? Gdiplus::Ok : Gdiplus::Win32Error;
}

}  // namespace vcplatform
