// What the encoders behind GdipSaveImageToFile share; each format declares its own in its folder. Each
// writes the whole bitmap in its format, with the settings the save's encoder parameters asked for (the
// format's defaults for the rest) and the bitmap's resolution, to an open, empty, seekable file. The file descriptor
// stays the caller's: no encoder closes it.
#pragma once

#include <memory>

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

// A file of many pages written one page at a time, each page's directory as soon as the page is, for the
// formats whose files hold several frames. A page still as it was decoded from such a file may be copied as
// it is encoded there (see the format's own header). On failure the file is unusable: the caller abandons it.
class PageDocument {
public:
    virtual ~PageDocument() = default;
    // Adds the page after those added before, with the settings of its save; its pixels are settled (and so
    // decoded) only where they are needed.
    virtual Outcome add(Picture& page, const EncodeSettings& settings) = 0;
    // Completes the file: ok when every write reached it.
    virtual Outcome finish() = 0;
};

// Writes pages into an open, empty file that stays the caller's; null when there is no memory.
using PageDocumentOpener = std::unique_ptr<PageDocument> (*)(int fd);

}  // namespace vcplatform
