// The stand-in's bitmap: what GpBitmap handles point to.
#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include "../codecs/image_file.h"
#include "../large_buffers.h"
#include "../memory_reach.h"
#include "vcplatform/gdiplus.h"

namespace vcplatform {

// Frees pixels from malloc or allocate_large; `claimed` is the size of a block from allocate_large, which is
// given back to the tally of big blocks held (0 for malloc's).
struct FreeDeleter {
    std::size_t claimed = 0;
    void operator()(BYTE* p) const {
        unclaim_block(claimed);
        std::free(p);
    }
};
using PixelStorage = std::unique_ptr<BYTE[], FreeDeleter>;

struct FrameDimension {
    GUID id;
    UINT frame_count;
};

// The file a bitmap was decoded from, kept open: enough to decode it again.
struct ImageSource {
    std::shared_ptr<const codecs::KeptFile> file;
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

    // Owned pixel storage; null while the bitmap wraps a caller's bits or holds section pixels.
    PixelStorage storage;

    // Section pixels: a decoder's output laid out exactly as a 32-bit bottom-up DIB section of the bitmap
    // (blue, green, red, 255; rows width * 4 bytes apart, the bottom row first), while `format` still says
    // what the file holds (24bppRGB). scan0 and stride then address these rows, 4 bytes a pixel.
    // GdipCreateHBITMAPFromBitmap hands the block to its section as it is; every other reader first turns
    // it into the format (settle_pixels). Only decoders make section pixels.
    LargeBlock section_pixels;
    bool has_section_pixels() const { return static_cast<bool>(section_pixels); }

    // The file the pixels came from (null for bitmaps made in memory) and the frame decoded from it:
    // selecting another frame decodes that one from it.
    std::shared_ptr<const ImageSource> source;
    UINT frame = 0;
    // The pixels went to a DIB section: the bitmap decodes its source again when they are next read, so
    // that a write through either is never seen by the other.
    bool pixels_handed_over = false;

    Gdiplus::REAL dpi_x = 96.0f;
    Gdiplus::REAL dpi_y = 96.0f;
    GUID raw_format = Gdiplus::ImageFormatMemoryBMP;
    std::vector<FrameDimension> dimensions{{Gdiplus::FrameDimensionPage, 1}};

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
    bool wraps_caller_bits() const { return !storage && !section_pixels && scan0 != nullptr; }

    // Gives the bitmap storage of its own for width x height pixels of the format, top-down with rows
    // padded to 4 bytes, zero-filled. Answers OutOfMemory (and changes nothing) when it can't be had or
    // the size does not fit.
    Gdiplus::Status allocate(UINT new_width, UINT new_height, Gdiplus::PixelFormat new_format);
    // The same for a bitmap made blank to be drawn on, cleared in bands over the worker pool: a frame-sized
    // bitmap made for every repaint would otherwise spend a good part of the repaint clearing on one thread.
    Gdiplus::Status allocate_blank(UINT new_width, UINT new_height, Gdiplus::PixelFormat new_format);

    // Takes the pixels, format, palette and resolution of another frame of the same source, decoded into
    // `frame`; the frame dimensions and the source stay. Any pending turn is dropped with the old pixels.
    void take_frame(BitmapObject& frame);

    // Gives the bitmap section pixels for width x height pixels of 24bppRGB, zero-filled only when asked:
    // a decoder that writes every byte of every row asks for none. OutOfMemory (and nothing changed) when
    // they can't be had or the size does not fit.
    Gdiplus::Status allocate_section_pixels(UINT new_width, UINT new_height, bool zeroed);
    // Gives the bitmap the size and format of section pixels that its source decodes when they are first
    // read, as if they had been handed to a section already. The same refusals as allocate_section_pixels,
    // bar the allocation itself, which is made when they are decoded.
    Gdiplus::Status promise_section_pixels(UINT new_width, UINT new_height);

private:
    Gdiplus::Status allocate_storage(UINT new_width, UINT new_height, Gdiplus::PixelFormat new_format,
                                     bool clear_in_bands);
};

// Answers the bitmap behind a handle, or null when the handle is not a live bitmap of the stand-in.
BitmapObject* as_bitmap(Gdiplus::GpImage* image);
BitmapObject* as_bitmap(Gdiplus::GpBitmap* bitmap);

// Carries out a pending turn on pixels in the bitmap's format. OutOfMemory (and the turn still pending)
// when the turned pixels can't be had.
Gdiplus::Status settle_turn(BitmapObject& bitmap);

// Brings back pixels handed to a DIB section by decoding the source again (as section pixels). The status
// of that decoding when it fails, or Win32Error when the file is no longer the one decoded.
Gdiplus::Status restore_pixels(BitmapObject& bitmap);

// Gives up section pixels, which the source can decode again when they are next read (restore_pixels):
// they went to a DIB section, or room is wanted for another frame.
void let_go_of_section_pixels(BitmapObject& bitmap);

// Restores the pixels and turns section pixels into the bitmap's format; a pending turn stays pending.
Gdiplus::Status settle_format(BitmapObject& bitmap);

// Makes the bitmap's pixels what it shows, in its format: restores them, turns section pixels into the
// format, and carries out a pending turn. Every reader of the pixels calls it first; on failure the
// bitmap is as it was.
Gdiplus::Status settle_pixels(BitmapObject& bitmap);

// The bitmap behind a handle with its pixels settled: null with status InvalidParameter for a handle that
// is not a live bitmap, null with the failure when they can't be settled.
BitmapObject* as_settled_bitmap(Gdiplus::GpImage* image, Gdiplus::Status& status);

}  // namespace vcplatform
