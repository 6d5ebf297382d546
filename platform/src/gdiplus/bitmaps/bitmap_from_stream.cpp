// GdipCreateBitmapFromStream and its ICM twin: the stream is read whole, from its start, within the call, and
// its bytes decoded as a file's are, so that the same bytes give the same bitmap or the same failure as
// GdipCreateBitmapFromFile. The bitmap keeps the bytes as its source and holds no reference to the stream.
#include <algorithm>
#include <memory>
#include <new>

#include "../../codecs/decode_image.h"
#include "../../picture_size.h"
#include "../raster_translation.h"
#include "../runtime.h"
#include "bitmap_object.h"

namespace Gdiplus::DllExports {
namespace {

// The stream's bytes from its start to its end. Win32Error when the stream fails to seek or read.
Status read_stream(IStream* stream, std::shared_ptr<vcplatform::codecs::MemoryFile>& memory) {
    LARGE_INTEGER start;
    start.QuadPart = 0;
    if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) return Win32Error;
    memory = std::make_shared<vcplatform::codecs::MemoryFile>();
    STATSTG facts = {};
    // Stat's size is a first guess: a stream that has more grows the buffer, one that has less ends it.
    std::size_t capacity = 64 * 1024;
    if (SUCCEEDED(stream->Stat(&facts, STATFLAG_NONAME)) && facts.cbSize.QuadPart > 0) {
        if (facts.cbSize.QuadPart > SIZE_MAX / 2 || !vcplatform::picture_fits(facts.cbSize.QuadPart))
            return OutOfMemory;
        capacity = static_cast<std::size_t>(facts.cbSize.QuadPart) + 1;
    }
    for (;;) {
        std::unique_ptr<BYTE[]> grown(new (std::nothrow) BYTE[capacity]);
        if (!grown) return OutOfMemory;
        if (memory->size) std::copy(memory->bytes.get(), memory->bytes.get() + memory->size, grown.get());
        memory->bytes = std::move(grown);
        while (memory->size < capacity) {
            const ULONG wanted = static_cast<ULONG>(std::min<std::size_t>(capacity - memory->size, 1u << 30));
            ULONG got = 0;
            if (FAILED(stream->Read(memory->bytes.get() + memory->size, wanted, &got))) return Win32Error;
            if (got == 0 || got > wanted) return Ok;
            memory->size += got;
        }
        if (capacity > SIZE_MAX / 2 || !vcplatform::picture_fits(capacity * 2)) return OutOfMemory;
        capacity *= 2;
    }
}

GpStatus create_bitmap_from_stream(IStream* stream, GpBitmap** result) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!stream || !result) return InvalidParameter;
    *result = nullptr;
    try {
        std::shared_ptr<vcplatform::codecs::MemoryFile> memory;
        const Status read = read_stream(stream, memory);
        if (read != Ok) return read;
        std::unique_ptr<vcplatform::BitmapObject> bitmap(new vcplatform::BitmapObject());
        const Status decoded =
            vcplatform::status_of(vcplatform::codecs::decode_image_memory(std::move(memory), *bitmap));
        if (decoded != Ok) return decoded;
        *result = bitmap.release();
        return Ok;
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}

}  // namespace

GpStatus WINGDIPAPI GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
    return create_bitmap_from_stream(stream, bitmap);
}

GpStatus WINGDIPAPI GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap) {
    return create_bitmap_from_stream(stream, bitmap);
}

}  // namespace Gdiplus::DllExports
