// The whole page is read at once; a large page stored top row first is read a strip or tile at a time in
// bands on the pool, each piece turned from the interface's bottom-up raster into the bitmap's rows. The
// pixels are the same either way: each piece goes through the same conversion.
#include "tiff_rgba.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace vcplatform::codecs {
namespace {

// The most memory one worker's raster of a piece may take.
constexpr std::uint64_t max_piece_bytes = 16u << 20;

// A page's pieces as the RGBA interface reads them one at a time: tiles, or strips of the page's width.
struct Pieces {
    uint32_t width = 0, height = 0;  // of a whole piece
    uint32_t across = 0, down = 0;   // pieces in a row of pieces, and rows of pieces
    bool tiled = false;
    std::uint64_t count() const { return std::uint64_t(across) * down; }
    std::uint64_t raster_bytes() const { return std::uint64_t(width) * height * 4; }
};

// The pieces of a page, or none when the page is not stored in pieces that the interface reads alone.
Pieces pieces_of(TIFF* tiff, const PageFacts& f) {
    Pieces p;
    // Old-style JPEG decodes its strips in order only.
    if (f.orientation != ORIENTATION_TOPLEFT || f.compression == COMPRESSION_OJPEG) return p;
    if (f.tiled) {
        if (!TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &p.width) || !TIFFGetField(tiff, TIFFTAG_TILELENGTH, &p.height))
            return Pieces();
    } else {
        p.width = f.width;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &p.height);
        p.height = std::min(p.height, f.height);
    }
    if (p.width == 0 || p.height == 0) return Pieces();
    p.tiled = f.tiled;
    p.across = (f.width - 1) / p.width + 1;
    p.down = (f.height - 1) / p.height + 1;
    return p;
}

// Reads piece `index` into `raster` and its rows into the bitmap.
bool read_piece(TIFF* tiff, const Pieces& p, const PageFacts& f, std::uint64_t index, uint32_t* raster,
                Picture& bitmap) {
    const uint32_t x0 = static_cast<uint32_t>(index % p.across) * p.width;
    const uint32_t y0 = static_cast<uint32_t>(index / p.across) * p.height;
    const uint32_t width = std::min(p.width, f.width - x0), height = std::min(p.height, f.height - y0);
    if (!(p.tiled ? TIFFReadRGBATile(tiff, x0, y0, raster) : TIFFReadRGBAStrip(tiff, y0, raster))) return false;
    // The raster's rows run bottom-up: a tile's from its last row whether or not the page fills it, a
    // strip's from the last row it holds.
    const uint32_t raster_rows = p.tiled ? p.height : height;
    for (uint32_t r = 0; r < height; ++r) {
        BYTE* row = bitmap.row(y0 + r) + std::size_t(x0) * 4;
        std::memcpy(row, raster + std::size_t(raster_rows - 1 - r) * p.width, std::size_t(width) * 4);
        swap_red_blue(row, width, 4);
    }
    return true;
}

// libtiff (4.5) reading an uncompressed tile from a file it has not mapped takes the size of its raw buffer,
// rounded up to 1 KiB, for the tile's byte count, and refuses every tile whose size is not a multiple of
// 1 KiB. A raw buffer of our own of exactly one tile's size keeps the two equal. The buffer must outlive the
// reads of the handle it is given to.
class UncompressedTileBuffer {
public:
    // False when the page needs the buffer and it can't be had. A tile larger than the whole file can't be
    // read whatever the buffer: it is left to libtiff's own, which grows only as far as the file holds, rather
    // than given a buffer of a size the file's tags made up.
    bool give(TIFF* tiff, const PageFacts& f, std::uint64_t file_size) {
        if (!f.tiled || f.compression != COMPRESSION_NONE) return true;
        const std::uint64_t size = TIFFTileSize64(tiff);
        if (size > file_size) return true;
        if (size == 0 || size > std::uint64_t(PTRDIFF_MAX)) return false;
        bytes_.reset(new (std::nothrow) BYTE[static_cast<std::size_t>(size)]);
        return bytes_ && TIFFReadBufferSetup(tiff, bytes_.get(), static_cast<tmsize_t>(size));
    }

private:
    std::unique_ptr<BYTE[]> bytes_;
};

bool same_pieces(TIFF* tiff, const PageFacts& f, const Pieces& p) {
    const Pieces other = pieces_of(tiff, f);
    return other.width == p.width && other.height == p.height && other.tiled == p.tiled;
}

}  // namespace

Outcome read_rgba(TIFF* tiff, const ImageFile& file, toff_t directory, const PageFacts& f, Picture& bitmap) {
    char message[1024];
    if (!TIFFRGBAImageOK(tiff, message)) return Outcome::unknown_image_format;
    // libtiff walks the raster with 32-bit pixel counts.
    if (std::uint64_t(f.width) * f.height > 0x7fffffffu) return Outcome::out_of_memory;
    // The RGBA interface premultiplies unassociated alpha, so any alpha comes out premultiplied.
    const bool has_alpha = f.extra_count > 0 && f.extra[0] != EXTRASAMPLE_UNSPECIFIED;
    Outcome allocated = bitmap.allocate(f.width, f.height, has_alpha ? format_32bpp_pargb : format_32bpp_rgb);
    if (allocated != Outcome::ok) return allocated;

    const Pieces pieces = pieces_of(tiff, f);
    const std::size_t min_band = min_band_pieces(pieces.raster_bytes());
    if (pool_threads() > 1 && pieces.count() / min_band >= 2 && pieces.raster_bytes() <= max_piece_bytes) {
        // A band's raster or tile buffer that can't be had is the page's memory failing, as on one thread.
        std::atomic<bool> short_of_memory{false};
        const Outcome read = read_bands_on_pool(
            file, directory, f, static_cast<std::size_t>(pieces.count()), min_band,
            [&](TIFF* own, std::size_t first, std::size_t end, const std::atomic<bool>& stop) {
                if (!same_pieces(own, f, pieces)) return false;
                UncompressedTileBuffer tile_buffer;
                std::unique_ptr<uint32_t[]> raster(new (std::nothrow)
                                                       uint32_t[std::size_t(pieces.width) * pieces.height]);
                if (!raster || !tile_buffer.give(own, f, file.size())) {
                    short_of_memory.store(true);
                    return false;
                }
                for (std::size_t i = first; i < end; ++i)
                    if (stop.load(std::memory_order_relaxed) || !read_piece(own, pieces, f, i, raster.get(), bitmap))
                        return false;
                return true;
            });
        return read == Outcome::generic_error && short_of_memory.load() ? Outcome::out_of_memory : read;
    }
    UncompressedTileBuffer tile_buffer;
    if (!tile_buffer.give(tiff, f, file.size())) return Outcome::out_of_memory;
    auto* raster = reinterpret_cast<uint32_t*>(bitmap.row(0));
    // Asked for in the page's own orientation, libtiff flips nothing: the rows keep their stored order, as
    // GDI+ gives them, whatever the Orientation tag says. (Asked for top-left, it would flip 2 to 4 and 6 to 8
    // but never transpose 5 to 8.)
    const int stored = f.orientation >= ORIENTATION_TOPLEFT && f.orientation <= ORIENTATION_LEFTBOT
                           ? f.orientation
                           : ORIENTATION_TOPLEFT;
    if (!TIFFReadRGBAImageOriented(tiff, f.width, f.height, raster, stored, 1)) return Outcome::generic_error;
    // libtiff packs red in the low byte; GDI+ keeps blue there.
    for (uint32_t y = 0; y < f.height; ++y) swap_red_blue(bitmap.row(y), f.width, 4);
    return Outcome::ok;
}

}  // namespace vcplatform::codecs
