// GdipSaveImageToStream: the encoder writes the whole bitmap into an unnamed file in memory (the encoders
// seek back over what they wrote), which is then written to the stream at its current position, so that a
// failed encoding writes nothing to the stream.
#include <sys/mman.h>
#include <unistd.h>

#include <memory>
#include <new>

#include "../runtime.h"
#include "image_encoding.h"

namespace Gdiplus::DllExports {
namespace {

class MemoryDescriptor {
public:
    MemoryDescriptor() : fd_(::memfd_create("vcplatform-save", MFD_CLOEXEC)) {}
    ~MemoryDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    MemoryDescriptor(const MemoryDescriptor&) = delete;
    MemoryDescriptor& operator=(const MemoryDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

Status copy_to_stream(int fd, IStream* stream) {
    constexpr std::size_t chunk = 1u << 20;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[chunk]);
    if (!buffer) return OutOfMemory;
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, buffer.get(), chunk, offset);
        if (got < 0) return Win32Error;
        if (got == 0) return Ok;
        ULONG written = 0;
        if (FAILED(stream->Write(buffer.get(), static_cast<ULONG>(got), &written)) ||
            written != static_cast<ULONG>(got))
            return Win32Error;
        offset += got;
    }
}

}  // namespace

GpStatus WINGDIPAPI GdipSaveImageToStream(GpImage* image, IStream* stream, GDIPCONST CLSID* encoder,
                                          GDIPCONST EncoderParameters* parameters) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!stream || !encoder) return InvalidParameter;
    try {
        const vcplatform::ImageEncoding encoding(image, *encoder, parameters);
        if (encoding.status() != Ok) return encoding.status();
        const MemoryDescriptor file;
        if (file.get() < 0) return Win32Error;
        const Status encoded = encoding.encode(file.get());
        if (encoded != Ok) return encoded;
        return copy_to_stream(file.get(), stream);
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
}

}  // namespace Gdiplus::DllExports
