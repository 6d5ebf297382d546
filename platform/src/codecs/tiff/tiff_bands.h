// The facts of a TIFF page that its readers share, and the reading of a page's pieces (strips or tiles) in
// bands on the worker pool, each band through a libtiff handle of its own over the same file.
#pragma once

#include <tiffio.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "../../raster/picture.h"
#include "../../worker_pool.h"
#include "tiff_handles.h"

namespace vcplatform::codecs {

struct PageFacts {
    uint32_t width = 0, height = 0;
    uint16_t bits = 1, samples = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, orientation = ORIENTATION_TOPLEFT;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t extra_count = 0;
    const uint16_t* extra = nullptr;
    bool tiled = false;
};

// The facts of the page at the handle's directory.
PageFacts read_facts(TIFF* tiff);
bool operator==(const PageFacts& a, const PageFacts& b);

// Exchanges the first and third byte of each pixel of `pixel_bytes` bytes.
void swap_red_blue(BYTE* row, UINT width, unsigned pixel_bytes);

// The fewest bytes of decoded pixels worth handing to another thread.
constexpr std::uint64_t min_band_bytes = band_size(256 * 1024);

// The fewest pieces of `piece_bytes` each worth a band of their own.
inline std::size_t min_band_pieces(std::uint64_t piece_bytes) {
    return piece_bytes == 0 ? 1 : static_cast<std::size_t>((min_band_bytes + piece_bytes - 1) / piece_bytes);
}

// Runs read(tiff, first, end, stop) for bands of the pieces [0, pieces) on the pool. Each band gets a handle
// of its own on the IFD at offset `directory` of the file (0: the first, where a handle opens), and fails
// unless the page there is still `page`, whose memory the reading fills; `stop` is set once any band has
// failed, so that bands under way stop early; the pool hands out no band after a failed one. Answers ok,
// win32_error when the file could not be read, out_of_memory when a band's handle could not be had (the page's
// own handle read the same file, so only memory stands in its way), or generic_error when a band failed.
template <class Read>
Outcome read_bands_on_pool(const ImageFile& file, toff_t directory, const PageFacts& page, std::size_t pieces,
                           std::size_t min_band, Read&& read) {
    std::atomic<bool> failed{false}, io_failed{false}, short_of_memory{false};
    const bool done = for_each_band(pieces, min_band, [&](std::size_t first, std::size_t end) {
        SharedFileReader reader{file};
        // The handle opens on the page straight: libtiff would walk the whole chain to number a directory
        // reached by TIFFSetSubDirectory.
        const TiffHandle tiff = open_tiff_shared(reader, directory);
        const bool band_done = !failed.load(std::memory_order_relaxed) && tiff.get() &&
                               read_facts(tiff.get()) == page && read(tiff.get(), first, end, failed);
        if (!band_done) failed.store(true);
        if (reader.io_failed) io_failed.store(true);
        if (!tiff.get() && !reader.io_failed) short_of_memory.store(true);
        return band_done;
    });
    if (io_failed.load()) return Outcome::win32_error;
    if (short_of_memory.load()) return Outcome::out_of_memory;
    return done ? Outcome::ok : Outcome::generic_error;
}

}  // namespace vcplatform::codecs
