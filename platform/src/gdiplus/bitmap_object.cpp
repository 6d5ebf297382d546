// Bitmap lifetime, the live-handle check, and the flat calls that only read or set a bitmap's facts.
#include "bitmap_object.h"

#include <cmath>
#include <cstring>

#include "../handle_counts.h"
#include "../large_buffers.h"
#include "../live_handles.h"
#include "../picture_size.h"
#include "../test_build.h"
#include "../worker_pool.h"
#include "pixel_access.h"
#include "runtime.h"

namespace vcplatform {
namespace {

// The static is set up on first use, so a bitmap built before any other code here has run still
// finds the registry ready.
LiveHandles& live() {
    // Never destroyed: objects may be released while the process exits.
    static LiveHandles* instance = new LiveHandles(state::handles().images);
    return *instance;
}

}  // namespace

BitmapObject::BitmapObject() { live().enter(this); }

BitmapObject::~BitmapObject() { live().leave(this); }

// The casts only convert the pointer. Nothing is read through it before the registry has answered,
// so a handle already disposed of is turned away by its address and not by looking into freed
// memory.
BitmapObject* as_bitmap(Gdiplus::GpImage* image) {
    if (!image) return nullptr;
    auto* candidate = static_cast<BitmapObject*>(static_cast<Gdiplus::GpBitmap*>(image));
    return live().contains(candidate) ? candidate : nullptr;
}

BitmapObject* as_bitmap(Gdiplus::GpBitmap* bitmap) { return as_bitmap(static_cast<Gdiplus::GpImage*>(bitmap)); }

// The status is written on every path, and the pointer is non-null exactly when it is Ok, so a
// caller can test the pointer and return the status unchanged.
BitmapObject* as_settled_bitmap(Gdiplus::GpImage* image, Gdiplus::Status& status) {
    BitmapObject* bitmap = as_bitmap(image);
    status = bitmap ? settle_pixels(*bitmap) : Gdiplus::InvalidParameter;
    return status == Gdiplus::Ok ? bitmap : nullptr;
}

Gdiplus::Status BitmapObject::allocate(UINT new_width, UINT new_height, Gdiplus::PixelFormat new_format) {
    return allocate_storage(new_width, new_height, new_format, false);
}

Gdiplus::Status BitmapObject::allocate_blank(UINT new_width, UINT new_height, Gdiplus::PixelFormat new_format) {
    return allocate_storage(new_width, new_height, new_format, true);
}

Gdiplus::Status BitmapObject::allocate_storage(UINT new_width, UINT new_height, Gdiplus::PixelFormat new_format,
                                               bool clear_in_bands) {
    PictureSize size;
    // A 24-bit row of 5 pixels holds 15 bytes and takes 16 with its padding. The check comes
    // before anything is changed, so a refused size leaves the old pixels in place.
    if (!picture_size(new_width, new_height, Gdiplus::GetPixelFormatSize(new_format), size))
        return Gdiplus::OutOfMemory;
    // The second argument asks for zeroed memory, which is skipped when the bands below do the
    // clearing. The deleter carries the size so that the tally is put right when the block is
    // freed; a null pointer never runs it.
    PixelStorage fresh(static_cast<BYTE*>(allocate_large(size.bytes, !clear_in_bands)), FreeDeleter{size.bytes});
    if (!fresh) return Gdiplus::OutOfMemory;
    // The bands write through a reference to the local owner, so all of them must be done before
    // the block is moved into the bitmap.
    if (clear_in_bands)
        for_each_band(size.bytes, band_size(std::size_t(1) << 20),
                      [&](std::size_t begin, std::size_t end) { std::memset(fresh.get() + begin, 0, end - begin); });
    // The last point of failure is past. The move frees the former storage, and dropping the
    // section pixels keeps a single owner for what scan0 addresses. The palette is not touched: a
    // caller making an indexed bitmap sets it afterwards.
    storage = std::move(fresh);
    section_pixels = LargeBlock();
    width = new_width;
    height = new_height;
    format = new_format;
    scan0 = storage.get();
    stride = static_cast<std::ptrdiff_t>(size.stride);
    return Gdiplus::Ok;
}

void BitmapObject::take_frame(BitmapObject& frame) {
    width = frame.width;
    height = frame.height;
    format = frame.format;
    scan0 = frame.scan0;
    stride = frame.stride;
    // Swapping leaves the old palette, and below it the old storage, with the frame, which frees
    // them when it is destroyed. The blocks change owner without moving in memory, so the scan0
    // copied above stays valid.
    palette.swap(frame.palette);
    std::memcpy(channel_masks, frame.channel_masks, sizeof channel_masks);
    storage.swap(frame.storage);
    section_pixels = std::move(frame.section_pixels);
    pixels_handed_over = false;
    dpi_x = frame.dpi_x;
    dpi_y = frame.dpi_y;
    pending_turn = Gdiplus::RotateNoneFlipNone;
    // The frame no longer owns the pixels this pointed to. It now holds a mixture of old and new
    // facts and is fit only to be destroyed.
    frame.scan0 = nullptr;
}

Gdiplus::Status BitmapObject::promise_section_pixels(UINT new_width, UINT new_height) {
    if (new_width > 0x7fffffffu || new_height > 0x7fffffffu) return Gdiplus::OutOfMemory;
    PictureSize size;
    // The size is reckoned at 32 bits a pixel although the format set below is 24-bit, because
    // section rows take 4 bytes a pixel: 5 pixels need 20 bytes, not 16.
    if (!picture_size(new_width, new_height, 32, size) || test_build::picture_refused(size.bytes))
        return Gdiplus::OutOfMemory;
    section_pixels = LargeBlock();
    storage.reset();
    width = new_width;
    height = new_height;
    format = PixelFormat24bppRGB;
    // With no pixels yet, row() has nothing to address. The flag set below is what tells a later
    // reader to decode the source first.
    scan0 = nullptr;
    stride = 0;
    pixels_handed_over = true;
    return Gdiplus::Ok;
}

Gdiplus::Status BitmapObject::allocate_section_pixels(UINT new_width, UINT new_height, bool zeroed) {
    // Section rows are as wide as a DIB section's header can say.
    if (new_width > 0x7fffffffu || new_height > 0x7fffffffu) return Gdiplus::OutOfMemory;
    PictureSize size;
    if (!picture_size(new_width, new_height, 32, size)) return Gdiplus::OutOfMemory;
    const std::size_t row_bytes = size.stride, total = size.bytes;
    // The new block is obtained while the old pixels are still held, so a failure changes nothing,
    // at the price of holding both for a moment.
    LargeBlock fresh(allocate_large(total, zeroed), total);
    if (!fresh) return Gdiplus::OutOfMemory;
    section_pixels = std::move(fresh);
    storage.reset();
    width = new_width;
    height = new_height;
    format = PixelFormat24bppRGB;
    // Bottom-up: the top row is the last in memory.
    scan0 = section_pixels.get() + (total - row_bytes);
    // For 5 x 3 pixels a row is 20 bytes and the block 60, so scan0 is at byte 40 and the stride
    // is -20: row 2, the bottom one, starts at byte 0.
    stride = -static_cast<std::ptrdiff_t>(row_bytes);
    return Gdiplus::Ok;
}

}  // namespace vcplatform

namespace Gdiplus::DllExports {

using vcplatform::as_bitmap;
using vcplatform::BitmapObject;

// The handle is checked before the running state, unlike in the calls below. The destructor takes
// the object off the registry, so disposing of the same handle twice answers InvalidParameter as
// long as no new bitmap has been given that address.
GpStatus WINGDIPAPI GdipDisposeImage(GpImage* image) {
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap) return InvalidParameter;
    // Released even after shut-down, so that an object outliving GDI+ does not leak.
    delete bitmap;
    return vcplatform::gdiplus_running() ? Ok : GdiplusNotInitialized;
}

GpStatus WINGDIPAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                              GpBitmap** result) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!result) return InvalidParameter;
    *result = nullptr;
    if (width <= 0 || height <= 0 || !vcplatform::pixel_format_supported(format)) return InvalidParameter;
    auto bitmap = std::unique_ptr<BitmapObject>(new (std::nothrow) BitmapObject());
    if (!bitmap) return OutOfMemory;
    if (scan0) {
        unsigned long long row_bits = static_cast<unsigned long long>(width) * GetPixelFormatSize(format);
        // Widened before it is negated, since the lowest INT has no positive counterpart in 32
        // bits.
        long long magnitude = stride < 0 ? -static_cast<long long>(stride) : stride;
        // Five 24-bit pixels need 120 bits: a stride of 16 or -16 gives 128 and passes, 12 gives
        // 96 and is refused.
        if (stride % 4 != 0 || static_cast<unsigned long long>(magnitude) * 8 < row_bits || magnitude == 0)
            return InvalidParameter;
        bitmap->width = static_cast<UINT>(width);
        bitmap->height = static_cast<UINT>(height);
        bitmap->format = format;
        // The caller's bits are wrapped, not copied. Storage stays null, so the bitmap never frees
        // them, and they must outlive its use of them.
        bitmap->scan0 = scan0;
        bitmap->stride = stride;
    } else {
        // Without bits from the caller the stride argument is ignored and the bitmap works out its
        // own.
        Status allocated = bitmap->allocate_blank(static_cast<UINT>(width), static_cast<UINT>(height), format);
        if (allocated != Ok) return allocated;
    }
    if (IsIndexedPixelFormat(format)) vcplatform::set_default_palette(*bitmap);
    *result = bitmap.release();
    return Ok;
}

GpStatus WINGDIPAPI GdipBitmapGetPixel(GpBitmap* handle, INT x, INT y, ARGB* color) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!color) return InvalidParameter;
    Status settled = Ok;
    BitmapObject* bitmap = vcplatform::as_settled_bitmap(handle, settled);
    if (!bitmap) return settled;
    // Checked after settling, because a pending quarter turn swaps the sides: a 4 x 3 bitmap is 3
    // x 4 by now, and x = 3 is out of range. Negative values are refused before the casts would
    // make them large.
    if (x < 0 || y < 0 || static_cast<UINT>(x) >= bitmap->width || static_cast<UINT>(y) >= bitmap->height)
        return InvalidParameter;
    *color = vcplatform::read_pixel_argb(*bitmap, static_cast<UINT>(x), static_cast<UINT>(y));
    return Ok;
}

GpStatus WINGDIPAPI GdipBitmapSetResolution(GpBitmap* handle, REAL dpi_x, REAL dpi_y) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(handle);
    if (!bitmap) return InvalidParameter;
    // NaN compares false with everything, so the tests against zero alone would let it through.
    if (!std::isfinite(dpi_x) || !std::isfinite(dpi_y) || dpi_x <= 0.0f || dpi_y <= 0.0f) return InvalidParameter;
    bitmap->dpi_x = dpi_x;
    bitmap->dpi_y = dpi_y;
    return Ok;
}

// Answers from the facts without settling the pixels. An odd pending turn is a quarter turn, so a
// 640 x 480 bitmap waiting for Rotate90FlipNone answers 480 here and 640 for its height.
GpStatus WINGDIPAPI GdipGetImageWidth(GpImage* image, UINT* width) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap || !width) return InvalidParameter;
    *width = bitmap->shown_width();
    return Ok;
}

GpStatus WINGDIPAPI GdipGetImageHeight(GpImage* image, UINT* height) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap || !height) return InvalidParameter;
    *height = bitmap->shown_height();
    return Ok;
}

// This is the format the bitmap stands for, not always its layout in memory: section pixels are 4
// bytes each and still answer 24bppRGB.
GpStatus WINGDIPAPI GdipGetImagePixelFormat(GpImage* image, PixelFormat* format) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap || !format) return InvalidParameter;
    *format = bitmap->format;
    return Ok;
}

GpStatus WINGDIPAPI GdipGetImageRawFormat(GpImage* image, GUID* format) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap || !format) return InvalidParameter;
    *format = bitmap->raw_format;
    return Ok;
}

GpStatus WINGDIPAPI GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap || !resolution) return InvalidParameter;
    *resolution = bitmap->dpi_x;
    return Ok;
}

GpStatus WINGDIPAPI GdipGetImageVerticalResolution(GpImage* image, REAL* resolution) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap || !resolution) return InvalidParameter;
    *resolution = bitmap->dpi_y;
    return Ok;
}

GpStatus WINGDIPAPI GdipImageGetFrameDimensionsCount(GpImage* image, UINT* count) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap || !count) return InvalidParameter;
    *count = static_cast<UINT>(bitmap->dimensions.size());
    return Ok;
}

GpStatus WINGDIPAPI GdipImageGetFrameDimensionsList(GpImage* image, GUID* dimensions, UINT count) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap || !dimensions) return InvalidParameter;
    // The count must match exactly, as GdipImageGetFrameDimensionsCount gives it. A larger or
    // smaller array is refused before anything is written.
    if (count != bitmap->dimensions.size()) return InvalidParameter;
    for (UINT i = 0; i < count; ++i) dimensions[i] = bitmap->dimensions[i].id;
    return Ok;
}

GpStatus WINGDIPAPI GdipImageGetFrameCount(GpImage* image, GDIPCONST GUID* dimension, UINT* count) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    BitmapObject* bitmap = as_bitmap(image);
    if (!bitmap || !dimension || !count) return InvalidParameter;
    for (const auto& known : bitmap->dimensions) {
        if (known.id == *dimension) {
            *count = known.frame_count;
            return Ok;
        }
    }
    // The bitmap does not have this dimension; the caller's count is left as it was.
    return InvalidParameter;
}

}  // namespace Gdiplus::DllExports
