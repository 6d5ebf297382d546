// GdipImageRotateFlip: the bitmap is turned in place into storage of its own. A bitmap that wraps a
// caller's bits never writes into them; they may belong to a DIB that others still read. The turn is
// recorded at once and carried out when the pixels are first read, so that a turn followed by a DIB
// section (the road of every page the library turns) moves the pixels once instead of twice.
#include <atomic>
#include <cstring>
#include <utility>

#include "../large_buffers.h"
#include "../picture_size.h"
#include "../test_build.h"
#include "bitmap_object.h"
#include "runtime.h"
#include "turn_pixels.h"

namespace vcplatform {
namespace {

// The turn writes every pixel byte; only the bytes that pad rows to 4 bytes, or every byte where
// pixels share bytes, need clearing first.
void clear_unwritten(BYTE* pixels, std::size_t stride, UINT width, UINT height, UINT bits_per_pixel) {
    if (bits_per_pixel < 8) {
        std::memset(pixels, 0, stride * height);
        return;
    }
    const std::size_t used = static_cast<std::size_t>(width) * (bits_per_pixel / 8);
    if (used == stride) return;
    for (UINT y = 0; y < height; ++y) std::memset(pixels + y * stride + used, 0, stride - used);
}

}  // namespace

Gdiplus::Status settle_turn(BitmapObject& bitmap) {
    if (!bitmap.turn_pending()) return Gdiplus::Ok;
    const Gdiplus::RotateFlipType type = bitmap.pending_turn;
    const UINT width = bitmap.shown_width();
    const UINT height = bitmap.shown_height();
    const UINT bits = bitmap.bits_per_pixel();
    PictureSize size;
    if (!picture_size(width, height, bits, size)) return Gdiplus::OutOfMemory;
    const std::size_t stride = size.stride;
    PixelStorage turned(static_cast<BYTE*>(allocate_large(size.bytes, false)), FreeDeleter{size.bytes});
    if (!turned) return Gdiplus::OutOfMemory;
    clear_unwritten(turned.get(), stride, width, height, bits);

    turn_pixels(bitmap, type, turned.get(), stride);

    bitmap.storage = std::move(turned);
    bitmap.scan0 = bitmap.storage.get();
    bitmap.stride = static_cast<std::ptrdiff_t>(stride);
    bitmap.width = width;
    bitmap.height = height;
    bitmap.pending_turn = Gdiplus::RotateNoneFlipNone;
    return Gdiplus::Ok;
}

}  // namespace vcplatform

namespace Gdiplus::DllExports {

GpStatus WINGDIPAPI GdipImageRotateFlip(GpImage* image, RotateFlipType type) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    vcplatform::BitmapObject* bitmap = vcplatform::as_bitmap(image);
    if (!bitmap || static_cast<int>(type) < 0 || static_cast<int>(type) > 7) return InvalidParameter;
    const Status injected = vcplatform::test_build::rotate_flip_failure();
    if (injected != Ok) return injected;
    if (type == RotateNoneFlipNone) return Ok;

    // A turn still pending is made first; two turns in a row are rare enough not to be composed. Without
    // one, the pixels stay as they are until read.
    const Status settled = bitmap->turn_pending() ? vcplatform::settle_pixels(*bitmap) : Ok;
    if (settled != Ok) return settled;
    bitmap->pending_turn = type;
    // A pixel keeps its physical size: after a quarter turn its old height is its width.
    if (vcplatform::turn_swaps_axes(type)) std::swap(bitmap->dpi_x, bitmap->dpi_y);
    return Ok;
}

}  // namespace Gdiplus::DllExports
