// libtiff's RGBA interface premultiplies unassociated alpha for RGB but not for grey, drops the alpha of
// 16-bit grey, and rounds 16-bit samples twice on the way to 8 bits; this reader keeps each sample as stored
// (its high byte) and leaves the composition to the bitmap's own format.
#include "tiff_alpha.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace vcplatform::codecs {
namespace {

struct SampleLayout {
    unsigned colours = 0;  // 1 grey, 3 RGB; the alpha follows them
    unsigned bytes = 1;    // a sample
    bool separate = false;
    bool white_is_zero = false;
    bool alpha = false;  // an alpha sample follows the colours; without one, every pixel is opaque
};

SampleLayout layout_of(const PageFacts& f) {
    SampleLayout s;
    s.colours = f.photometric == PHOTOMETRIC_RGB ? 3 : 1;
    s.bytes = f.bits / 8;
    s.separate = f.planar == PLANARCONFIG_SEPARATE;
    s.white_is_zero = f.photometric == PHOTOMETRIC_MINISWHITE;
    s.alpha = f.samples > s.colours;
    return s;
}

// The 8-bit value of sample `index` of a piece's decoded bytes (16-bit samples are in the host's order).
inline BYTE sample_at(const BYTE* data, std::size_t index, unsigned bytes) {
    if (bytes == 1) return data[index];
    std::uint16_t v;
    std::memcpy(&v, data + 2 * index, 2);
    return static_cast<BYTE>(v >> 8);
}

// One piece (strip or tile): its place on the page and its size as stored.
struct Piece {
    uint32_t x0 = 0, y0 = 0, width = 0, height = 0;  // the stored piece, which may run past the page
};

class PieceReader {
public:
    PieceReader(TIFF* tiff, const PageFacts& f) : tiff_(tiff), f_(f), s_(layout_of(f)) {
        if (f.tiled) {
            TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &piece_width_);
            TIFFGetField(tiff, TIFFTAG_TILELENGTH, &piece_height_);
            piece_bytes_ = static_cast<std::uint64_t>(TIFFTileSize64(tiff));
        } else {
            piece_width_ = f.width;
            TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &piece_height_);
            piece_height_ = std::min(piece_height_, f.height);
            piece_bytes_ = static_cast<std::uint64_t>(TIFFStripSize64(tiff));
        }
    }

    bool valid() const {
        const unsigned planes = plane_count();
        const unsigned samples_in_piece = s_.separate ? 1 : f_.samples;
        return piece_width_ > 0 && piece_height_ > 0 && piece_bytes_ > 0 && planes <= 4 &&
               piece_bytes_ >= std::uint64_t(piece_width_) * piece_height_ * samples_in_piece * s_.bytes &&
               piece_bytes_ <= std::uint64_t(PTRDIFF_MAX) / planes;
    }

    Outcome read(Picture& bitmap) {
        const std::atomic<bool> never{false};
        return read_range(bitmap, 0, piece_count(), never);
    }

    // The pieces of one plane that cover the page, and the bytes of decoded pixels one holds.
    std::size_t piece_count() const {
        return std::size_t((f_.width - 1) / piece_width_ + 1) * ((f_.height - 1) / piece_height_ + 1);
    }
    std::uint64_t piece_bytes() const { return piece_bytes_ * plane_count(); }

    // Pieces [first, end) of the page, numbered across then down, until one fails or `stop` is set.
    Outcome read_range(Picture& bitmap, std::size_t first, std::size_t end, const std::atomic<bool>& stop) {
        // Planes stored apart follow one another, each in as many pieces as the page has in a plane.
        const uint32_t total = f_.tiled ? TIFFNumberOfTiles(tiff_) : TIFFNumberOfStrips(tiff_);
        if (std::uint64_t(piece_count()) * (s_.separate ? f_.samples : 1) > total) return Outcome::generic_error;
        if (rgb_strips_apart()) return read_planes_by_rows(bitmap, first, end, stop);
        const unsigned planes = plane_count();
        std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[static_cast<std::size_t>(piece_bytes_) * planes]);
        if (!buffer) return Outcome::out_of_memory;
        const uint32_t across = (f_.width - 1) / piece_width_ + 1;
        const uint32_t stride = s_.separate ? total / f_.samples : 0;
        for (std::size_t n = first; n < end; ++n) {
            if (stop.load(std::memory_order_relaxed)) return Outcome::generic_error;
            const uint32_t i = static_cast<uint32_t>(n);
            const BYTE* plane[4] = {};
            for (unsigned p = 0; p < planes; ++p) {
                BYTE* into = buffer.get() + std::size_t(piece_bytes_) * p;
                const uint32_t strile = i + p * stride;
                const tmsize_t got = f_.tiled ? TIFFReadEncodedTile(tiff_, strile, into, tmsize_t(piece_bytes_))
                                              : TIFFReadEncodedStrip(tiff_, strile, into, tmsize_t(piece_bytes_));
                if (got < 0) return Outcome::generic_error;
                plane[p] = into;
            }
            Piece piece{(i % across) * piece_width_, (i / across) * piece_height_, piece_width_, piece_height_};
            put(piece, plane, bitmap);
        }
        return Outcome::ok;
    }

private:
    unsigned plane_count() const { return s_.separate ? s_.colours + (s_.alpha ? 1 : 0) : 1; }

    // 8-bit RGB strips with the planes apart: read a row at a time, a whole plane of a strip before the next
    // plane's (so that no strip is decoded twice), each row put into its channel of the section pixels.
    // A band holds one row of one plane instead of a strip of every plane, whatever the strips' height.
    bool rgb_strips_apart() const { return s_.separate && !f_.tiled && s_.colours == 3 && s_.bytes == 1 && !s_.alpha; }

    Outcome read_planes_by_rows(Picture& bitmap, std::size_t first, std::size_t end, const std::atomic<bool>& stop) {
        const tmsize_t row_bytes = TIFFScanlineSize(tiff_);
        if (row_bytes < tmsize_t(f_.width)) return Outcome::generic_error;
        std::unique_ptr<BYTE[]> row(new (std::nothrow) BYTE[static_cast<std::size_t>(row_bytes)]);
        if (!row) return Outcome::out_of_memory;
        for (std::size_t n = first; n < end; ++n) {
            const uint32_t top = static_cast<uint32_t>(n) * piece_height_;
            const uint32_t height = std::min(piece_height_, f_.height - top);
            for (uint16_t plane = 0; plane < 3; ++plane) {
                for (uint32_t r = 0; r < height; ++r) {
                    if (stop.load(std::memory_order_relaxed)) return Outcome::generic_error;
                    if (TIFFReadScanline(tiff_, row.get(), top + r, plane) < 0) return Outcome::generic_error;
                    put_plane_row(row.get(), bitmap.row(top + r), plane);
                }
            }
        }
        return Outcome::ok;
    }

    // One row of a plane into its channel of section pixels (blue, green, red, 255 in memory): the red
    // plane, read first, writes whole pixels, and green and blue are added to them.
    void put_plane_row(const BYTE* __restrict in, BYTE* __restrict out, uint16_t plane) const {
        const std::size_t width = f_.width;
        if (plane == 0) {
            for (std::size_t c = 0; c < width; ++c) {
                const std::uint32_t pixel = 0xff000000u | std::uint32_t(in[c]) << 16;
                std::memcpy(out + 4 * c, &pixel, 4);
            }
            return;
        }
        const unsigned shift = plane == 1 ? 8 : 0;
        for (std::size_t c = 0; c < width; ++c) {
            std::uint32_t pixel;
            std::memcpy(&pixel, out + 4 * c, 4);
            pixel |= std::uint32_t(in[c]) << shift;
            std::memcpy(out + 4 * c, &pixel, 4);
        }
    }

    // The piece's pixels that lie on the page into the bitmap's rows as blue, green, red, alpha.
    void put(const Piece& piece, const BYTE* const* plane, Picture& bitmap) const {
        const uint32_t width = std::min(piece.width, f_.width - piece.x0);
        const uint32_t height = std::min(piece.height, f_.height - piece.y0);
        const unsigned per_pixel = s_.separate ? 1 : f_.samples;
        if (s_.colours == 3 && s_.bytes == 1 && !s_.alpha) {
            put_opaque_rgb(piece, plane, width, height, bitmap);
            return;
        }
        for (uint32_t r = 0; r < height; ++r) {
            BYTE* out = bitmap.row(piece.y0 + r) + std::size_t(piece.x0) * 4;
            for (uint32_t c = 0; c < width; ++c, out += 4) {
                const std::size_t at = (std::size_t(r) * piece.width + c) * per_pixel;
                BYTE v[4];  // the colours, then the alpha
                v[s_.colours] = 255;
                for (unsigned k = 0; k < s_.colours + (s_.alpha ? 1 : 0); ++k)
                    v[k] = s_.separate ? sample_at(plane[k], at, s_.bytes) : sample_at(plane[0], at + k, s_.bytes);
                if (s_.white_is_zero) v[0] = static_cast<BYTE>(255 - v[0]);
                const BYTE alpha = v[s_.colours];
                if (s_.colours == 1) {
                    out[0] = out[1] = out[2] = v[0];
                } else {
                    out[0] = v[2];
                    out[1] = v[1];
                    out[2] = v[0];
                }
                out[3] = alpha;
            }
        }
    }

    // 8-bit RGB without alpha, the common case, without the general case's per-sample choices.
    void put_opaque_rgb(const Piece& piece, const BYTE* const* plane, uint32_t width, uint32_t height,
                        Picture& bitmap) const {
        for (uint32_t r = 0; r < height; ++r) {
            BYTE* out = bitmap.row(piece.y0 + r) + std::size_t(piece.x0) * 4;
            const std::size_t first = std::size_t(r) * piece.width;
            if (s_.separate) {
                const BYTE *red = plane[0] + first, *green = plane[1] + first, *blue = plane[2] + first;
                for (uint32_t c = 0; c < width; ++c, out += 4) {
                    out[0] = blue[c];
                    out[1] = green[c];
                    out[2] = red[c];
                    out[3] = 255;
                }
            } else {
                const BYTE* rgb = plane[0] + 3 * first;
                for (uint32_t c = 0; c < width; ++c, out += 4, rgb += 3) {
                    out[0] = rgb[2];
                    out[1] = rgb[1];
                    out[2] = rgb[0];
                    out[3] = 255;
                }
            }
        }
    }

    TIFF* tiff_;
    const PageFacts& f_;
    const SampleLayout s_;
    uint32_t piece_width_ = 0, piece_height_ = 0;
    std::uint64_t piece_bytes_ = 0;
};

}  // namespace

bool reads_alpha(const PageFacts& f) {
    const bool grey = f.photometric == PHOTOMETRIC_MINISBLACK || f.photometric == PHOTOMETRIC_MINISWHITE;
    const unsigned colours = grey ? 1 : f.photometric == PHOTOMETRIC_RGB ? 3 : 0;
    const bool alpha =
        f.extra_count > 0 && (f.extra[0] == EXTRASAMPLE_ASSOCALPHA || f.extra[0] == EXTRASAMPLE_UNASSALPHA);
    return colours > 0 && alpha && f.samples == colours + f.extra_count && (f.bits == 8 || f.bits == 16) &&
           f.orientation == ORIENTATION_TOPLEFT && f.compression != COMPRESSION_OJPEG &&
           (f.planar == PLANARCONFIG_CONTIG || f.planar == PLANARCONFIG_SEPARATE);
}

bool reads_rgb_pieces(const PageFacts& f) {
    return f.photometric == PHOTOMETRIC_RGB && f.samples == 3 && f.extra_count == 0 && f.bits == 8 &&
           f.orientation == ORIENTATION_TOPLEFT && f.compression != COMPRESSION_OJPEG &&
           (f.tiled || f.planar == PLANARCONFIG_SEPARATE) &&
           (f.planar == PLANARCONFIG_CONTIG || f.planar == PLANARCONFIG_SEPARATE);
}

Outcome read_rgb_pieces(TIFF* tiff, const ImageFile& file, toff_t directory, const PageFacts& f, Picture& bitmap) {
    PieceReader reader(tiff, f);
    if (!reader.valid()) return Outcome::generic_error;
    // Every pixel of the page lies in one piece: the section pixels need no clearing.
    const Outcome allocated = bitmap.allocate_section_pixels(f.width, f.height, false);
    if (allocated != Outcome::ok) return allocated;
    // Pieces write pixels of their own: bands of them are read at once, each through a handle of its own.
    const std::size_t pieces = reader.piece_count(), min_band = min_band_pieces(reader.piece_bytes());
    if (pool_threads() < 2 || pieces / min_band < 2) return reader.read(bitmap);
    return read_bands_on_pool(file, directory, f, pieces, min_band,
                              [&](TIFF* band, std::size_t first, std::size_t end, const std::atomic<bool>& stop) {
                                  PieceReader own(band, f);
                                  return own.valid() && own.read_range(bitmap, first, end, stop) == Outcome::ok;
                              });
}

Outcome read_alpha(TIFF* tiff, const PageFacts& f, Picture& bitmap) {
    PieceReader reader(tiff, f);
    if (!reader.valid()) return Outcome::generic_error;
    const PixelFormat format = f.extra[0] == EXTRASAMPLE_ASSOCALPHA ? format_32bpp_pargb : format_32bpp_argb;
    const Outcome allocated = bitmap.allocate(f.width, f.height, format);
    if (allocated != Outcome::ok) return allocated;
    return reader.read(bitmap);
}

}  // namespace vcplatform::codecs
