// Choosing the decoder by the file's signature.
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "decoders.h"

namespace vcplatform::codecs {
namespace {

using FrameDecoder = Gdiplus::Status (*)(ImageFile&, Picture&, UINT);

bool starts_with(const BYTE* data, std::size_t length, const char* signature, std::size_t signature_length) {
    return length >= signature_length && std::memcmp(data, signature, signature_length) == 0;
}

// The formats of one frame decode it whatever frame is asked for: the caller checks the index first.
template <Gdiplus::Status (*decode)(ImageFile&, Picture&)>
Gdiplus::Status only_frame(ImageFile& file, Picture& bitmap, UINT frame) {
    return frame == 0 ? decode(file, bitmap) : Gdiplus::InvalidParameter;
}

FrameDecoder decoder_for(const BYTE* head, std::size_t length) {
    if (starts_with(head, length, "\x89PNG\r\n\x1a\n", 8)) return only_frame<decode_png>;
    if (starts_with(head, length, "\xff\xd8\xff", 3)) return only_frame<decode_jpeg>;
    if (starts_with(head, length, "GIF87a", 6) || starts_with(head, length, "GIF89a", 6)) return decode_gif_frame;
    if (starts_with(head, length, "II*\0", 4) || starts_with(head, length, "MM\0*", 4) ||
        starts_with(head, length, "II+\0", 4) || starts_with(head, length, "MM\0+", 4))
        return decode_tiff_page;
    if (starts_with(head, length, "BM", 2)) return only_frame<decode_bmp>;
    // An icon directory: reserved 0, type 1, at least one entry.
    if (starts_with(head, length, "\0\0\1\0", 4) && length >= 6 && (head[4] | head[5]) != 0) return decode_ico_frame;
    return nullptr;
}

}  // namespace

void set_grey_palette(Picture& bitmap, unsigned levels, bool white_first) {
    bitmap.palette.resize(levels);
    for (unsigned i = 0; i < levels; ++i) {
        unsigned g = levels < 2 ? 0 : i * 255 / (levels - 1);
        if (white_first) g = 255 - g;
        bitmap.palette[i] = 0xff000000u | (g << 16) | (g << 8) | g;
    }
}

namespace {

// Decodes the frame of an open file. While its bitmap is being made, a TIFF's first page may be left to be
// decoded when first read.
Gdiplus::Status decode_open_file(ImageFile& file, UINT frame, Picture& bitmap, bool making) {
    BYTE head[8] = {};
    const std::size_t length = file.read(head, sizeof head);
    if (file.io_failed()) return Gdiplus::Win32Error;
    FrameDecoder decoder = decoder_for(head, length);
    if (!decoder) return Gdiplus::UnknownImageFormat;
    file.seek(0);
    if (making && frame == 0 && decoder == decode_tiff_page) return open_tiff_first_page(file, bitmap);
    return decoder(file, bitmap, frame);
}

// The file a picture was decoded from, kept open, as the source of its pixels.
class FileSource final : public PixelSource {
public:
    explicit FileSource(std::shared_ptr<const KeptFile> file) : file_(std::move(file)) {}

    Gdiplus::Status decode(UINT frame, Picture& into) const override {
        try {
            ImageFile file;
            const Gdiplus::Status opened = file.open(*file_);
            if (opened != Gdiplus::Ok) return opened;
            return decode_open_file(file, frame, into, false);
        } catch (const std::bad_alloc&) {
            return Gdiplus::OutOfMemory;
        }
    }

private:
    const std::shared_ptr<const KeptFile> file_;
};

}  // namespace

Gdiplus::Status decode_image_file(const char* path, Picture& bitmap) {
    try {
        ImageFile file;
        const Gdiplus::Status opened = file.open(path);
        if (opened != Gdiplus::Ok) return opened;
        // Kept before the decoding, which may leave pixels to be decoded from it.
        std::shared_ptr<const KeptFile> kept = file.keep();
        if (!kept) return Gdiplus::Win32Error;
        auto source = std::make_shared<const FileSource>(std::move(kept));
        const Gdiplus::Status decoded = decode_open_file(file, 0, bitmap, true);
        if (decoded != Gdiplus::Ok) return decoded;
        bitmap.set_source(std::move(source), 0);
        return Gdiplus::Ok;
    } catch (const std::bad_alloc&) {
        return Gdiplus::OutOfMemory;
    }
}

}  // namespace vcplatform::codecs
