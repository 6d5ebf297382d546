// What decoding a file of many pages learnt of it, kept for the next decode of the same unchanged file (same
// device, inode, length and last write, and the same first and last 1 KiB: a file rewritten within one tick
// of the clock keeps its time): where each TIFF page's IFD lies, and for a GIF where each frame's
// records begin and the screen as the last frame decoded left it. Listing or paging through a long document
// then costs each page its own reading, not a walk or a composition from the start. One file of each kind is
// kept; its index is dropped for the next one. Bytes in memory have no identity to know them by: nothing of
// them is kept.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "../../raster/raster_types.h"
#include "image_file.h"

namespace vcplatform::codecs {

// The IFD offsets of a TIFF's main chain, one a page.
using TiffPages = std::vector<std::uint64_t>;

std::shared_ptr<const TiffPages> known_tiff_pages(const ImageFile& file);
void remember_tiff_pages(const ImageFile& file, std::shared_ptr<const TiffPages> pages);

// A GIF's frames and the screen after one of them.
struct GifFrames {
    std::vector<std::uint64_t> starts;  // file offset of each frame's first record; one a frame
    // The frame whose disposal `screen` shows (what the next frame is drawn over), and the screen's pixels,
    // 32bppARGB rows of the logical screen's width; none when `screen` is empty.
    UINT disposed = 0;
    std::vector<BYTE> screen;
};

// The frames known for the file, with the screen if it was left after `before` or an earlier frame: copies,
// the caller's own.
bool known_gif_frames(const ImageFile& file, UINT before, GifFrames& frames);
// The number of frames known for the file, without copying what else is known of them.
bool known_gif_frame_count(const ImageFile& file, UINT& count);
void remember_gif_frames(const ImageFile& file, GifFrames frames);

}  // namespace vcplatform::codecs
