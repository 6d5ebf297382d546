// TIFF through libtiff: one page, 8 bits a sample, RGB (with unassociated alpha for bitmaps that have
// it), LZW in strips of libtiff's default size, and the resolution in dots per inch. A large page's strips
// are compressed on the worker pool and written as raw strips (tiff_strips.cpp); LZW starts afresh at
// every strip, so the file is byte for byte the one this handle writes a scanline at a time.
#include <cstdarg>
#include <memory>

#include <tiffio.h>

#include "../../worker_pool.h"
#include "../common/encoder_output.h"
#include "../common/encoders.h"
#include "tiff_file_writer.h"
#include "tiff_strips.h"

namespace vcplatform {
namespace {

// The fewest bytes of rows worth handing to another thread.
constexpr std::uint64_t min_band_bytes = band_size(256 * 1024);

int silence(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsDeleter {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

RowLayout layout_of(bool alpha) { return alpha ? RowLayout::rgba : RowLayout::rgb; }

}  // namespace

bool set_tiff_page_tags(TIFF* tiff, const TiffPage& page, uint32_t rows) {
    const Picture& bitmap = page.bitmap;
    const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    return TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(bitmap.width)) &&
           TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, rows) && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) &&
           TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, page.alpha ? 4 : 3) &&
           TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
           TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
           TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
           TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
           TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<double>(bitmap.dpi_x)) &&
           TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<double>(bitmap.dpi_y)) &&
           TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
           (!page.alpha || TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra));
}

Gdiplus::Status write_tiff_rows(TIFF* tiff, const TiffPage& page, UINT first, UINT end) {
    EncoderRows rows(page.bitmap, layout_of(page.alpha));
    if (!rows.ready()) return Gdiplus::OutOfMemory;
    for (UINT y = first; y < end; ++y) {
        if (TIFFWriteScanline(tiff, const_cast<BYTE*>(rows.row(y)), y - first, 0) < 0) return Gdiplus::Win32Error;
    }
    return Gdiplus::Ok;
}

Gdiplus::Status encode_tiff(const Picture& bitmap, int fd) {
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options) return Gdiplus::OutOfMemory;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), silence, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), silence, nullptr);
    TiffFileWriter file(fd);
    if (!file.ready()) return Gdiplus::OutOfMemory;
    TIFF* tiff = file.open(options.get());
    if (!tiff) return Gdiplus::Win32Error;
    TiffPage page{bitmap, has_alpha(bitmap), 0, options.get()};
    Gdiplus::Status status = Gdiplus::Win32Error;
    if (set_tiff_page_tags(tiff, page, bitmap.height)) {
        page.rows_per_strip = TIFFDefaultStripSize(tiff, 0);
        if (TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, page.rows_per_strip)) {
            const std::uint64_t strip_bytes = std::uint64_t(page.rows_per_strip) * bitmap.width * (page.alpha ? 4 : 3);
            const std::size_t min_band = static_cast<std::size_t>((min_band_bytes + strip_bytes - 1) / strip_bytes);
            const std::size_t strips = TIFFNumberOfStrips(tiff);
            if (pool_threads() > 1 && strips / min_band >= 2) {
                status = write_tiff_strips_on_pool(tiff, page, strips, min_band);
            } else {
                status = write_tiff_rows(tiff, page, 0, bitmap.height);
            }
            if (status == Gdiplus::Ok && TIFFFlush(tiff) != 1) status = Gdiplus::Win32Error;
        }
    }
    TIFFClose(tiff);
    if (!file.finish() && status == Gdiplus::Ok) status = Gdiplus::Win32Error;
    return status;
}

}  // namespace vcplatform
