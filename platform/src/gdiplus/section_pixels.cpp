// Section pixels and pixels handed to a DIB section: bringing them back, and into the bitmap's format,
// before anything but GdipCreateHBITMAPFromBitmap reads them.
#include <cstring>
#include <memory>
#include <new>

#include "../codecs/decoders.h"
#include "../large_buffers.h"
#include "../picture_size.h"
#include "bitmap_object.h"

namespace vcplatform {
namespace {

// Blue, green, red of each section pixel; its fourth byte is dropped.
void pack_row(const BYTE* __restrict source, BYTE* __restrict target, UINT width) {
    for (UINT x = 0; x < width; ++x) std::memcpy(target + 3 * static_cast<std::size_t>(x), source + 4 * x, 3);
}

// Section pixels into 24bppRGB storage of the bitmap's own, top-down with zeroed fill bytes.
Gdiplus::Status pack_section_pixels(BitmapObject& bitmap) {
    if (!bitmap.has_section_pixels()) return Gdiplus::Ok;
    PictureSize size;
    if (!picture_size(bitmap.width, bitmap.height, 24, size)) return Gdiplus::OutOfMemory;
    const std::size_t row_bytes = size.stride;
    PixelStorage rows(static_cast<BYTE*>(allocate_large(size.bytes, true)), FreeDeleter{size.bytes});
    if (!rows) return Gdiplus::OutOfMemory;
    for (UINT y = 0; y < bitmap.height; ++y) pack_row(bitmap.row(y), rows.get() + y * row_bytes, bitmap.width);
    bitmap.storage = std::move(rows);
    bitmap.section_pixels = LargeBlock();
    bitmap.scan0 = bitmap.storage.get();
    bitmap.stride = static_cast<std::ptrdiff_t>(row_bytes);
    return Gdiplus::Ok;
}

}  // namespace

Gdiplus::Status restore_pixels(BitmapObject& bitmap) {
    if (!bitmap.pixels_handed_over) return Gdiplus::Ok;
    if (!bitmap.source) return Gdiplus::Win32Error;
    try {
        // Decoded into a bitmap of its own, so that the facts a caller may have set since (its resolution)
        // stay as they are.
        std::unique_ptr<BitmapObject> fresh(new BitmapObject());
        const Gdiplus::Status decoded = codecs::decode_again(*bitmap.source, bitmap.frame, *fresh);
        if (decoded != Gdiplus::Ok) return decoded;
        if (!fresh->has_section_pixels() || fresh->width != bitmap.width || fresh->height != bitmap.height)
            return Gdiplus::Win32Error;
        bitmap.section_pixels = std::move(fresh->section_pixels);
        bitmap.scan0 = fresh->scan0;
        bitmap.stride = fresh->stride;
        bitmap.pixels_handed_over = false;
        return Gdiplus::Ok;
    } catch (const std::bad_alloc&) {
        return Gdiplus::OutOfMemory;
    }
}

void let_go_of_section_pixels(BitmapObject& bitmap) {
    if (!bitmap.source) return;
    bitmap.section_pixels = LargeBlock();
    bitmap.scan0 = nullptr;
    bitmap.stride = 0;
    bitmap.pixels_handed_over = true;
}

Gdiplus::Status settle_pixels(BitmapObject& bitmap) {
    Gdiplus::Status status = restore_pixels(bitmap);
    if (status == Gdiplus::Ok) status = pack_section_pixels(bitmap);
    if (status == Gdiplus::Ok) status = settle_turn(bitmap);
    return status;
}

Gdiplus::Status settle_format(BitmapObject& bitmap) {
    Gdiplus::Status status = restore_pixels(bitmap);
    return status == Gdiplus::Ok ? pack_section_pixels(bitmap) : status;
}

}  // namespace vcplatform
