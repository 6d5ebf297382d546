// Decoding a file by the format its first bytes show, as the format table recognises it.
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "decode_image.h"
#include "format_table.h"
#include "jpeg/jpeg_codec.h"

namespace vcplatform::codecs {
namespace {

// Decodes the frame of an open file. While its bitmap is being made, a TIFF's first page may be left to be
// decoded when first read.
Outcome decode_open_file(ImageFile& file, UINT frame, Picture& bitmap, bool making) {
    BYTE head[recognition_bytes] = {};
    const std::size_t length = file.read(head, sizeof head);
    if (file.io_failed()) return Outcome::win32_error;
    const FileFormat* format = format_of_head(head, length);
    if (!format) return Outcome::unknown_image_format;
    file.seek(0);
    bitmap.raw_format = format->format_id;
    const Outcome outcome = making && frame == 0 && format->open_first ? format->open_first(file, bitmap)
                                                                       : format->decode(file, bitmap, frame);
    // A picture opened for its facts has them, and its pixels promised.
    const Outcome answered = bitmap.read_as_asked(outcome) ? Outcome::ok : outcome;
    // Its frames follow one another as the format's row says, however many its decoder counted.
    if (answered == Outcome::ok)
        for (FrameDimension& dimension : bitmap.dimensions) dimension.kind = format->frame_kind;
    return answered;
}

Outcome open_kept(ImageFile& file, const std::shared_ptr<const KeptFile>& kept) { return file.open(*kept); }
Outcome open_kept(ImageFile& file, const std::shared_ptr<const MemoryFile>& memory) { return file.open(memory); }

// What a picture was decoded from, as the source of its pixels: the file kept open, or the bytes in memory.
template <typename Kept>
class KeptSource final : public PixelSource {
public:
    explicit KeptSource(std::shared_ptr<const Kept> kept) : kept_(std::move(kept)) {}

    Outcome decode(UINT frame, Picture& into) const override {
        try {
            ImageFile file;
            const Outcome opened = reopen(file);
            if (opened != Outcome::ok) return opened;
            return decode_open_file(file, frame, into, false);
        } catch (const std::bad_alloc&) {
            return Outcome::out_of_memory;
        }
    }

    Outcome decode_reduced(UINT frame, UINT min_width, UINT min_height, Picture& into) const override {
        try {
            ImageFile file;
            const Outcome opened = reopen(file);
            if (opened != Outcome::ok) return opened;
            BYTE head[recognition_bytes] = {};
            const std::size_t length = file.read(head, sizeof head);
            const FileFormat* format = format_of_head(head, length);
            if (frame != 0 || !format || std::strcmp(format->name, "JPEG") != 0) return Outcome::not_implemented;
            file.seek(0);
            return decode_jpeg_reduced(file, into, min_width, min_height);
        } catch (const std::bad_alloc&) {
            return Outcome::out_of_memory;
        }
    }
    Outcome reopen(ImageFile& file) const override { return open_kept(file, kept_); }

private:
    const std::shared_ptr<const Kept> kept_;
};

// Decodes the first frame of a file just opened, and makes its kept form the picture's source.
template <typename Kept>
Outcome decode_first_frame(ImageFile& file, std::shared_ptr<const Kept> kept, Picture& bitmap) {
    // Made before the decoding, which may leave pixels to be decoded from it.
    auto source = std::make_shared<const KeptSource<Kept>>(std::move(kept));
    const Outcome decoded = decode_open_file(file, 0, bitmap, true);
    if (decoded != Outcome::ok) return decoded;
    bitmap.set_source(std::move(source), 0);
    return Outcome::ok;
}

}  // namespace

Outcome decode_image_file(const char* path, Picture& bitmap) {
    try {
        ImageFile file;
        const Outcome opened = file.open(path);
        if (opened != Outcome::ok) return opened;
        std::shared_ptr<const KeptFile> kept = file.keep();
        if (!kept) return Outcome::win32_error;
        return decode_first_frame(file, std::move(kept), bitmap);
    } catch (const std::bad_alloc&) {
        return Outcome::out_of_memory;
    }
}

Outcome decode_image_memory(std::shared_ptr<const MemoryFile> memory, Picture& bitmap) {
    try {
        ImageFile file;
        const Outcome opened = file.open(memory);
        if (opened != Outcome::ok) return opened;
        return decode_first_frame(file, std::move(memory), bitmap);
    } catch (const std::bad_alloc&) {
        return Outcome::out_of_memory;
    }
}

}  // namespace vcplatform::codecs
