// The colour table of a bitmap: read as a header of flags and a count followed by the entries, and
// replaced whole. Indexed bitmaps read their pixels through it; others keep it without using it.
#include <new>

#include "bitmap_object.h"
#include "../runtime.h"

namespace vcplatform {
namespace {

constexpr INT header_bytes = static_cast<INT>(2 * sizeof(UINT));
constexpr UINT most_entries = 256;

INT palette_bytes(const Picture& bitmap) {
    // An empty table is still reported with room for one entry, as the structure declares it.
    const std::size_t entries = bitmap.palette.empty() ? 1 : bitmap.palette.size();
    return header_bytes + static_cast<INT>(entries * sizeof(Gdiplus::ARGB));
}

UINT palette_flags(const Picture& bitmap) {
    UINT flags = Gdiplus::PaletteFlagsGrayScale;
    for (const Gdiplus::ARGB entry : bitmap.palette) {
        const BYTE r = static_cast<BYTE>(entry >> 16), g = static_cast<BYTE>(entry >> 8), b = static_cast<BYTE>(entry);
        if (r != g || g != b) flags &= ~static_cast<UINT>(Gdiplus::PaletteFlagsGrayScale);
        if ((entry >> 24) != 0xff) flags |= Gdiplus::PaletteFlagsHasAlpha;
    }
    return bitmap.palette.empty() ? 0 : flags;
}

}  // namespace
}  // namespace vcplatform

namespace Gdiplus::DllExports {

GpStatus WINGDIPAPI GdipGetImagePaletteSize(GpImage* image, INT* size) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    const vcplatform::BitmapObject* bitmap = vcplatform::as_bitmap(image);
    if (!bitmap || !size) return InvalidParameter;
    *size = vcplatform::palette_bytes(*bitmap);
    return Ok;
}

GpStatus WINGDIPAPI GdipGetImagePalette(GpImage* image, ColorPalette* palette, INT size) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    const vcplatform::BitmapObject* bitmap = vcplatform::as_bitmap(image);
    if (!bitmap || !palette || size < vcplatform::palette_bytes(*bitmap)) return InvalidParameter;
    palette->Flags = vcplatform::palette_flags(*bitmap);
    palette->Count = static_cast<UINT>(bitmap->palette.size());
    for (std::size_t i = 0; i < bitmap->palette.size(); ++i) palette->Entries[i] = bitmap->palette[i];
    return Ok;
}

GpStatus WINGDIPAPI GdipSetImagePalette(GpImage* image, GDIPCONST ColorPalette* palette) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    vcplatform::BitmapObject* bitmap = vcplatform::as_bitmap(image);
    if (!bitmap || !palette || palette->Count == 0 || palette->Count > vcplatform::most_entries)
        return InvalidParameter;
    try {
        bitmap->palette.assign(palette->Entries, palette->Entries + palette->Count);
    } catch (const std::bad_alloc&) {
        return OutOfMemory;
    }
    return Ok;
}

}  // namespace Gdiplus::DllExports
