// GIF through giflib: one 8-bit image. A page of at most 256 colours keeps them exactly; any other is
// mapped onto a fixed 6 x 7 x 6 colour cube. GIF has no resolution field: only the pixel aspect ratio
// that two different resolutions imply is recorded.
#include <cstring>
#include <memory>
#include <new>

#include <gif_lib.h>

#include "../common/encoder_output.h"
#include "gif_codec.h"

namespace vcplatform {
namespace {

// Writes a picture as a single-image GIF in two passes over its rows. The first gathers the
// distinct colours and gives up at the 257th; the second turns each pixel into a palette index,
// through the gathered colours or, when the first pass gave up, through the fixed cube. A null
// exact palette selects the cube both when the colour map is filled and when the rows are written,
// so indices and map agree.
constexpr int palette_size = 256;
constexpr unsigned red_levels = 6, green_levels = 7, blue_levels = 6;

// Packs bytes stored as blue, green, red into 0xRRGGBB: 0x10, 0x20, 0x30 give 0x302010. The top
// byte stays 0, which leaves 0xffffffff free as a marker that no colour equals.
inline unsigned colour_at(const BYTE* bgr) {
    return static_cast<unsigned>(bgr[2]) << 16 | static_cast<unsigned>(bgr[1]) << 8 | bgr[0];
}

// The colours of a page with at most 256 of them, each with its index.
class ExactPalette {
public:
    ExactPalette() { std::memset(keys_, 0xff, sizeof keys_); }

    // False once a 257th colour turns up.
    bool add(unsigned colour) {
        unsigned slot = find(colour);
        if (keys_[slot] != empty) return true;
        // Tested only after the lookup, so a full palette still accepts the colours it holds. Past
        // this line count_ is at most 255 and fits the index byte.
        if (count_ == palette_size) return false;
        keys_[slot] = colour;
        indices_[slot] = static_cast<BYTE>(count_);
        colours_[count_++] = colour;
        return true;
    }
    // Right only for a colour that add has accepted: any other ends at an empty slot and reads
    // index 0.
    BYTE index_of(unsigned colour) const { return indices_[find(colour)]; }
    unsigned count() const { return count_; }
    unsigned colour(unsigned i) const { return colours_[i]; }

private:
    static constexpr unsigned slots = 1024;  // a power of two, well above 256 so probes stay short
    static constexpr unsigned empty = 0xffffffffu;
    unsigned find(unsigned colour) const {
        // The top 10 bits of the 32-bit product pick a slot from 0 to 1023, so the shift is tied
        // to the value of slots. At most 256 slots are ever taken, so the probe below meets the
        // colour or an empty slot and ends.
        unsigned slot = (colour * 2654435761u) >> 22;
        while (keys_[slot] != empty && keys_[slot] != colour) slot = (slot + 1) & (slots - 1);
        return slot;
    }
    unsigned keys_[slots];
    BYTE indices_[slots] = {};
    unsigned colours_[palette_size] = {};
    unsigned count_ = 0;
};

// Rounds 0 to 255 to the nearest of evenly spaced levels: with 6 levels, 128 gives (640 + 127) /
// 255 = 3.
inline unsigned level(unsigned value, unsigned levels) { return (value * (levels - 1) + 127) / 255; }

// The largest index is (5 * 7 + 6) * 6 + 5 = 251, which fits a byte. Red varies slowest and blue
// fastest, an order that fill_palette must share.
inline BYTE cube_index(const BYTE* bgr) {
    return static_cast<BYTE>((level(bgr[2], red_levels) * green_levels + level(bgr[1], green_levels)) * blue_levels +
                             level(bgr[0], blue_levels));
}

bool collect_exact(const Picture& bitmap, EncoderRows& rows, ExactPalette& palette) {
    for (UINT y = 0; y < bitmap.height; ++y) {
        const BYTE* row = rows.row(y);
        unsigned last = 0xffffffffu;
        for (UINT x = 0; x < bitmap.width; ++x) {
            unsigned colour = colour_at(row + 3 * x);
            if (colour == last) continue;
            if (!palette.add(colour)) return false;
            last = colour;
        }
    }
    return true;
}

void fill_palette(ColorMapObject& map, const ExactPalette* exact) {
    // Entries that no colour claims, such as the cube's last four, stay black.
    for (int i = 0; i < palette_size; ++i) map.Colors[i] = GifColorType{0, 0, 0};
    if (exact) {
        for (unsigned i = 0; i < exact->count(); ++i) {
            unsigned c = exact->colour(i);
            map.Colors[i] = GifColorType{static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                                         static_cast<GifByteType>(c)};
        }
        return;
    }
    for (unsigned r = 0; r < red_levels; ++r)
        for (unsigned g = 0; g < green_levels; ++g)
            for (unsigned b = 0; b < blue_levels; ++b)
                map.Colors[(r * green_levels + g) * blue_levels + b] =
                    GifColorType{static_cast<GifByteType>(r * 255 / (red_levels - 1)),
                                 static_cast<GifByteType>(g * 255 / (green_levels - 1)),
                                 static_cast<GifByteType>(b * 255 / (blue_levels - 1))};
}

// GIF's aspect byte: (byte + 15) / 64 is a pixel's width over its height.
GifByteType aspect_byte(const Picture& bitmap) {
    if (bitmap.dpi_x == bitmap.dpi_y) return 0;
    // At 96 by 192 dpi a pixel is twice as wide as high: 2 * 64 - 15 + 0.5 = 113.5 is cut to 113,
    // and (113 + 15) / 64 is 2 again.
    double value = static_cast<double>(bitmap.dpi_y) / bitmap.dpi_x * 64.0 - 15.0 + 0.5;
    // The negated test also catches NaN. The floor is 1 because a byte of 0 means that no ratio is
    // given.
    if (!(value >= 1.0)) return 1;
    return value > 255.0 ? 255 : static_cast<GifByteType>(value);
}

int write_output(GifFileType* gif, const GifByteType* data, int size) {
    auto* out = static_cast<FdWriter*>(gif->UserData);
    // giflib takes a count other than size as a failed write.
    return out->write(data, static_cast<std::size_t>(size)) ? size : 0;
}

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

bool write_image(GifFileType* gif, const Picture& bitmap, EncoderRows& rows, const ExactPalette* exact,
                 const ColorMapObject* map, BYTE* line) {
    EGifSetGifVersion(gif, true);
    // This byte goes out with the screen descriptor, so it is set before that call.
    gif->AspectByte = aspect_byte(bitmap);
    const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.height);
    if (EGifPutScreenDesc(gif, w, h, 8, 0, map) != GIF_OK) return false;
    if (EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) != GIF_OK) return false;
    for (UINT y = 0; y < bitmap.height; ++y) {
        const BYTE* row = rows.row(y);
        if (exact) {
            for (UINT x = 0; x < bitmap.width; ++x) line[x] = exact->index_of(colour_at(row + 3 * x));
        } else {
            for (UINT x = 0; x < bitmap.width; ++x) line[x] = cube_index(row + 3 * x);
        }
        if (EGifPutLine(gif, line, w) != GIF_OK) return false;
    }
    return true;
}

}  // namespace

Outcome encode_gif(const Picture& bitmap, int fd, const EncodeSettings&) {
    if (bitmap.width > 65535 || bitmap.height > 65535) return Outcome::value_overflow;
    EncoderRows rows(bitmap, RowLayout::bgr);
    std::unique_ptr<ExactPalette> exact(new (std::nothrow) ExactPalette());
    std::unique_ptr<BYTE[]> line(new (std::nothrow) BYTE[bitmap.width]);
    std::unique_ptr<ColorMapObject, MapDeleter> map(GifMakeMapObject(palette_size, nullptr));
    FdWriter out(fd);
    if (!rows.ready() || !exact || !line || !map || !out.ready()) return Outcome::out_of_memory;
    if (!collect_exact(bitmap, rows, *exact)) exact.reset();
    fill_palette(*map, exact.get());

    int error = 0;
    GifFileType* gif = EGifOpen(&out, write_output, &error);
    if (!gif) return Outcome::out_of_memory;
    const bool written = write_image(gif, bitmap, rows, exact.get(), map.get(), line.get());
    // Closing runs even after a failed write, because it releases gif. It also sends the trailer
    // through out, so the flush has to come after it.
    const bool closed = EGifCloseFile(gif, &error) == GIF_OK;
    return written && closed && out.flush() ? Outcome::ok : Outcome::win32_error;
}

}  // namespace vcplatform
