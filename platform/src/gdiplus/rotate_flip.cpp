// GdipImageRotateFlip: the bitmap is turned in place into storage of its own. A bitmap that wraps a
// caller's bits never writes into them; they may belong to a DIB that others still read.
#include <cstdlib>
#include <limits>
#include <utility>

#include "bitmap_object.h"
#include "runtime.h"
#include "turn_pixels.h"

namespace Gdiplus::DllExports {

GpStatus WINGDIPAPI GdipImageRotateFlip(GpImage* image, RotateFlipType type) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    vcplatform::BitmapObject* bitmap = vcplatform::as_bitmap(image);
    if (!bitmap || static_cast<int>(type) < 0 || static_cast<int>(type) > 7) return InvalidParameter;
    if (type == RotateNoneFlipNone) return Ok;

    const bool swaps = vcplatform::turn_swaps_axes(type);
    const UINT width = swaps ? bitmap->height : bitmap->width;
    const UINT height = swaps ? bitmap->width : bitmap->height;
    const std::size_t stride = vcplatform::padded_stride(width, bitmap->bits_per_pixel());
    if (stride == 0 || stride > std::numeric_limits<std::size_t>::max() / height) return OutOfMemory;
    vcplatform::PixelStorage turned(static_cast<BYTE*>(std::calloc(stride * height, 1)));
    if (!turned) return OutOfMemory;

    vcplatform::turn_pixels(*bitmap, type, turned.get(), stride);

    bitmap->storage = std::move(turned);
    bitmap->scan0 = bitmap->storage.get();
    bitmap->stride = static_cast<std::ptrdiff_t>(stride);
    bitmap->width = width;
    bitmap->height = height;
    // A pixel keeps its physical size: after a quarter turn its old height is its width.
    if (swaps) std::swap(bitmap->dpi_x, bitmap->dpi_y);
    return Ok;
}

}  // namespace Gdiplus::DllExports
