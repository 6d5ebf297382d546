// The encoders behind GdipSaveImageToFile. Each writes the whole bitmap in its format, with the settings
// the save's encoder parameters asked for (the format's defaults for the rest) and the bitmap's
// resolution, to an open, empty, seekable file. The file descriptor stays the caller's: no encoder closes it.
#pragma once

#include "../../raster/picture.h"

namespace vcplatform {

// How a TIFF's pixels are coded; `standard` is the encoder's own choice (LZW).
enum class TiffCompression { standard, lzw, ccitt3, ccitt4, rle, none };

// What a save asks of an encoder beyond its format, from the encoder parameters it takes.
struct EncodeSettings {
    int quality = -1;  // JPEG's EncoderQuality, 0 to 100; -1 for the encoder's default
    TiffCompression compression = TiffCompression::standard;  // TIFF's EncoderCompression
    UINT depth = 0;  // TIFF's EncoderColorDepth in bits a pixel; 0 for the bitmap's own
};

// Which encoder parameters an encoder takes; the others are ignored, as GDI+ ignores them.
enum EncoderTakes : unsigned {
    takes_nothing = 0,
    takes_quality = 1,
    takes_compression = 2,
    takes_depth = 4,
};

Outcome encode_bmp(const Picture& bitmap, int fd, const EncodeSettings& settings);
Outcome encode_jpeg(const Picture& bitmap, int fd, const EncodeSettings& settings);
Outcome encode_gif(const Picture& bitmap, int fd, const EncodeSettings& settings);
Outcome encode_tiff(const Picture& bitmap, int fd, const EncodeSettings& settings);
Outcome encode_png(const Picture& bitmap, int fd, const EncodeSettings& settings);

}  // namespace vcplatform
