// A decoded picture: its pixels, the one owner of where they are, and what its file said of it. Decoders
// write into one, encoders read one, and a GDI+ bitmap is one. Rows are addressed from the top: row y starts
// `row_stride()` bytes apart, which is negative for bottom-up memory such as a wrapped DIB. Rows are there to
// read or write only where the pixels are held: a reader settles them first.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../large_buffers.h"
#include "../memory_reach.h"
#include "raster_types.h"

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
    FrameKind kind;
    UINT frame_count;
};

class Picture;
namespace codecs {
class ImageFile;
}

// Where a picture's pixels come from when they are not held: its file, kept open. Decodes one frame of it
// into a fresh picture.
class PixelSource {
public:
    virtual ~PixelSource() = default;
    virtual Outcome decode(UINT frame, Picture& into) const = 0;
    // The frame decoded smaller, no less than min_width x min_height, where the format can shrink while
    // decoding (a JPEG's DCT scaling); not_implemented where it can't.
    virtual Outcome decode_reduced(UINT frame, UINT min_width, UINT min_height, Picture& into) const {
        (void)frame, (void)min_width, (void)min_height, (void)into;
        return Outcome::not_implemented;
    }
    // Opens the file again from its start, for a writer that copies a frame's encoded data as they are.
    virtual Outcome reopen(codecs::ImageFile& file) const = 0;
};

// Where a picture's pixels are. Every change from one place to another is made by Picture's own members
// (picture.cpp, pixel_states.cpp).
enum class PixelPlace {
    none,            // no pixels yet
    own,             // rows in the picture's format, in storage of its own
    callers,         // a caller's rows in the picture's format, wrapped and never written
    section_layout,  // a decoder's rows laid out as the picture's 32-bit bottom-up DIB section (blue, green,
                     // red, 255: the layout 32bppRGB), while the format still says what the file holds (24bppRGB)
    with_source,     // handed to a DIB section, or not decoded yet: the source decodes them when read
};

class Picture {
public:
    UINT width = 0;
    UINT height = 0;
    // The format GDI+ reports for the picture: what its file holds, or what it was made as. Its rows are laid
    // out as layout() says, which differs from it while they are section pixels.
    PixelFormat format = format_32bpp_argb;

    // Colour table of indexed formats, as ARGB.
    std::vector<ARGB> palette;
    // For 16 and 32-bit bit-field DIBs: the red, green and blue masks. All zero means the format's own layout.
    DWORD channel_masks[3] = {0, 0, 0};

    float dpi_x = 96.0f;
    float dpi_y = 96.0f;
    // The format of the file decoded, as the format table names it; all zero for a picture made in memory.
    GUID raw_format{};
    // The file's orientation of the frame (EXIF's and TIFF's Orientation, 1 to 8), 0 where it records none:
    // GDI+'s PropertyTagOrientation. The pixels keep their stored order whatever it says.
    std::uint16_t orientation = 0;
    // Set once the picture shows anything else than its source's frame as decoded: drawn on, turned, given
    // another resolution. A frame still as decoded may be copied from its file as it is encoded there.
    bool changed_since_decoding = false;
    std::vector<FrameDimension> dimensions{{FrameKind::page, 1}};

    // A picture opened for its facts: a decoder stops as it asks for the pixels, which are then promised,
    // and answers Outcome::facts_read; every frame chosen later is read the same way. Its pixels are
    // decoded from the source when they are first read.
    bool facts_only = false;
    // Whether a decoder's outcome means its frame is read: decoded whole, or its facts read.
    bool read_as_asked(Outcome outcome) const {
        return outcome == Outcome::ok || (facts_only && outcome == Outcome::facts_read);
    }

    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Row y of held pixels, counted from the top.
    BYTE* row(UINT y) const {
        assert(place_ != PixelPlace::none && place_ != PixelPlace::with_source);
        return scan0_ + static_cast<std::ptrdiff_t>(y) * stride_;
    }
    std::ptrdiff_t row_stride() const { return stride_; }
    // The pixel format its rows are laid out in, held or promised: the reported format, but for section pixels,
    // which are 32-bit rows of blue, green, red and a filler byte. Code that reads or writes the rows follows
    // this, never the reported format.
    PixelFormat layout() const { return layout_; }
    UINT bits_per_pixel() const { return format_bits(layout_); }

    PixelPlace place() const { return place_; }
    bool has_section_pixels() const { return place_ == PixelPlace::section_layout; }
    bool wraps_caller_bits() const { return place_ == PixelPlace::callers; }
    // Whether there are pixels to read, held or with the source.
    bool has_pixels() const { return place_ != PixelPlace::none; }

    // --- Making the pixels (decoders, and bitmaps made in memory).

    // Storage of its own for width x height pixels of the format, top-down with rows padded to 4 bytes,
    // zero-filled (a big one on the worker pool: a frame-sized bitmap made for every repaint would otherwise
    // spend a good part of the repaint clearing on one thread). out_of_memory (and nothing changed) when it
    // can't be had or the size does not fit.
    Outcome allocate(UINT new_width, UINT new_height, PixelFormat new_format);
    // The rows just written into storage of its own lie bottom-up, as a DIB's do: the last row in memory
    // is the top one.
    void own_rows_are_bottom_up();
    // Wraps a caller's rows, which are never written.
    void wrap(BYTE* rows, std::ptrdiff_t row_stride, UINT new_width, UINT new_height, PixelFormat new_format);
    // Section pixels for width x height pixels of 24bppRGB, zero-filled only when asked: a decoder that writes
    // every byte of every row asks for none. out_of_memory (and nothing changed) when they can't be had.
    Outcome allocate_section_pixels(UINT new_width, UINT new_height, bool zeroed);
    // The size and format of section pixels that the source decodes when they are first read, as if they
    // had been handed to a section already. The same refusals as allocate_section_pixels, bar the
    // allocation itself, which is made when they are decoded.
    Outcome promise_section_pixels(UINT new_width, UINT new_height);
    // The block of section pixels, for a decoder that fills it as a whole.
    LargeBlock& section_block() { return section_pixels_; }

    // --- The source.

    // The file the pixels came from (null for pictures made in memory) and the frame decoded from it.
    void set_source(std::shared_ptr<const PixelSource> source, UINT frame);
    const PixelSource* source() const { return source_.get(); }
    UINT frame() const { return frame_; }

    // Takes the pixels, format, palette and resolution of another frame of the same source, decoded into
    // `decoded`; the frame dimensions and the source stay. Any pending turn is dropped with the old pixels.
    void take_frame(Picture& decoded, UINT new_frame);

    // --- Turns.

    // A rotate-flip not yet carried out on the pixels, which still have their old width and height. It is
    // made when something reads the pixels (settle_turn), or folded into the making of a DIB section, which
    // then reads the old pixels once instead of writing a turned copy first.
    void record_turn(Turn type) { pending_turn_ = type; }
    Turn pending_turn() const { return pending_turn_; }
    bool turn_pending() const { return pending_turn_ != Turn::none; }
    UINT shown_width() const { return (static_cast<int>(pending_turn_) & 1) ? height : width; }
    UINT shown_height() const { return (static_cast<int>(pending_turn_) & 1) ? width : height; }

    // --- Reading the pixels (pixel_states.cpp). On failure the picture is as it was.

    // Brings back pixels that are with the source by decoding it again (as section pixels): the status of
    // that decoding when it fails, win32_error when the source gives other pixels than it promised.
    Outcome restore();
    // Restores the pixels and turns section pixels into the picture's format; a pending turn stays pending.
    Outcome settle_format();
    // Carries out a pending turn on pixels in the picture's format. out_of_memory (and the turn still pending)
    // when the turned pixels can't be had.
    Outcome settle_turn();
    // Makes the pixels what the picture shows, in its format: restores them, turns section pixels into the
    // format, and carries out a pending turn. Every reader of the pixels calls it first.
    Outcome settle();

    // Gives up section pixels, which the source decodes again when they are next read: room is wanted for
    // another frame. Nothing changes for a picture without a source.
    void let_go_of_section_pixels();
    // Hands the section pixels to `take`, which answers whether it took the block: a DIB section made over
    // them. The picture keeps only its source then, which it must have.
    template <class Take>
    bool hand_over_section_pixels(Take&& take) {
        if (place_ != PixelPlace::section_layout || !source_ || !take(section_pixels_)) return false;
        let_go_of_section_pixels();
        return true;
    }

private:
    Outcome pack_section_pixels();
    // Records the size and format of pixels a picture opened for its facts leaves to its source.
    Outcome promise(UINT new_width, UINT new_height, PixelFormat new_format);

    PixelPlace place_ = PixelPlace::none;
    PixelFormat layout_ = format_32bpp_argb;
    // Where the top row is, and the distance to the next; null while no pixels are held.
    BYTE* scan0_ = nullptr;
    std::ptrdiff_t stride_ = 0;
    // Owned rows (own), or the section block (section_layout); neither is held in the other places.
    PixelStorage storage_;
    LargeBlock section_pixels_;
    std::shared_ptr<const PixelSource> source_;
    UINT frame_ = 0;
    Turn pending_turn_ = Turn::none;
};

}  // namespace vcplatform
