// GdipImageRotateFlip: the bitmap is turned in place into storage of its own. A bitmap that wraps a
// caller's bits never writes into them; they may belong to a DIB that others still read. The turn is
// recorded at once and carried out when the pixels are first read, so that a turn followed by a DIB
// section (the road of every page the library turns) moves the pixels once instead of twice.
#include <utility>

#include "../../raster/turn_pixels.h"
#include "../gdiplus_test_build.h"
#include "../runtime.h"
#include "bitmap_object.h"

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
    const Status settled = bitmap->turn_pending() ? vcplatform::status_of(bitmap->settle()) : Ok;
    if (settled != Ok) return settled;
    bitmap->record_turn(vcplatform::turn_of(type));
    bitmap->changed_since_decoding = true;
    // A pixel keeps its physical size: after a quarter turn its old height is its width.
    if (vcplatform::turn_swaps_axes(vcplatform::turn_of(type))) std::swap(bitmap->dpi_x, bitmap->dpi_y);
    return Ok;
}

}  // namespace Gdiplus::DllExports
