// The stand-in's bitmap: what GpBitmap handles point to.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "vcplatform/gdiplus.h"

namespace vcplatform {

struct FreeDeleter {
    void operator()(BYTE* p) const { std::free(p); }
};
using PixelStorage = std::unique_ptr<BYTE[], FreeDeleter>;

struct FrameDimension {
    GUID id;
    UINT frame_count;
};

// One bitmap: its pixels (owned, or a caller's bits that it wraps), the format they are in, its
// resolution and what its source said about frames. Rows are addressed from the top: row y starts at
// scan0 + y * stride, and stride is negative for bottom-up memory such as a wrapped DIB.
class BitmapObject final : public Gdiplus::GpBitmap {
public:
    UINT width = 0;
    UINT height = 0;
    Gdiplus::PixelFormat format = PixelFormat32bppARGB;
    BYTE* scan0 = nullptr;
    std::ptrdiff_t stride = 0;

    // Colour table of indexed formats, as ARGB.
    std::vector<Gdiplus::ARGB> palette;
    // For 16 and 32-bit bit-field DIBs: the red, green and blue masks. All zero means the format's own layout.
    DWORD channel_masks[3] = {0, 0, 0};

    // Owned pixel storage; null while the bitmap wraps a caller's bits.
    PixelStorage storage;

    Gdiplus::REAL dpi_x = 96.0f;
    Gdiplus::REAL dpi_y = 96.0f;
    GUID raw_format = Gdiplus::ImageFormatMemoryBMP;
    std::vector<FrameDimension> dimensions{{Gdiplus::FrameDimensionPage, 1}};
    // The file a bitmap of several frames was decoded from, where selecting another frame decodes it;
    // empty for every other bitmap.
    std::string frame_source;

    // A rotate-flip not yet carried out on the pixels above, which still have their old width and height.
    // The turn is made when something reads the pixels (settle_turn), or folded into the making of a DIB
    // section, which then reads the old pixels once instead of writing a turned copy first.
    Gdiplus::RotateFlipType pending_turn = Gdiplus::RotateNoneFlipNone;
    bool turn_pending() const { return pending_turn != Gdiplus::RotateNoneFlipNone; }
    UINT shown_width() const { return (static_cast<int>(pending_turn) & 1) ? height : width; }
    UINT shown_height() const { return (static_cast<int>(pending_turn) & 1) ? width : height; }

    BitmapObject();
    ~BitmapObject();
    BitmapObject(const BitmapObject&) = delete;
    BitmapObject& operator=(const BitmapObject&) = delete;

    BYTE* row(UINT y) const { return scan0 + static_cast<std::ptrdiff_t>(y) * stride; }
    UINT bits_per_pixel() const { return Gdiplus::GetPixelFormatSize(format); }
    bool wraps_caller_bits() const { return !storage && scan0 != nullptr; }

    // Gives the bitmap storage of its own for width x height pixels of the format, top-down with rows
    // padded to 4 bytes, zero-filled. Answers OutOfMemory (and changes nothing) when it can't be had or
    // the size does not fit.
    Gdiplus::Status allocate(UINT new_width, UINT new_height, Gdiplus::PixelFormat new_format);

    // Takes the pixels, format, palette and resolution of another frame of the same source, decoded into
    // `frame`; the frame dimensions and the source stay. Any pending turn is dropped with the old pixels.
    void take_frame(BitmapObject& frame);
};

// Answers the bitmap behind a handle, or null when the handle is not a live bitmap of the stand-in.
BitmapObject* as_bitmap(Gdiplus::GpImage* image);
BitmapObject* as_bitmap(Gdiplus::GpBitmap* bitmap);

// Carries out a pending turn, so that the bitmap's pixels are what it shows. Every reader of the pixels
// calls it first. OutOfMemory (and the turn still pending) when the turned pixels can't be had.
Gdiplus::Status settle_turn(BitmapObject& bitmap);

// The bitmap behind a handle with any pending turn carried out: null with status InvalidParameter for a
// handle that is not a live bitmap, null with the failure when the turn can't be made.
BitmapObject* as_settled_bitmap(Gdiplus::GpImage* image, Gdiplus::Status& status);

// Row bytes for width pixels of bits_per_pixel, padded to 4 bytes; 0 when it does not fit.
std::size_t padded_stride(UINT width, UINT bits_per_pixel);

}  // namespace vcplatform
