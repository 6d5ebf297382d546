#include "orientation.h"

#include <cstring>
#include <memory>
#include <new>

namespace Vellumcrafting {

UINT page_orientation(Gdiplus::Image& decoded) {
    UINT orientation = 1;
    const UINT size = decoded.GetPropertyItemSize(PropertyTagOrientation);
    if (size >= sizeof(Gdiplus::PropertyItem) && size <= 4096) {
        // Whole records, so that the record at the start of the buffer is aligned as records are.
        std::unique_ptr<Gdiplus::PropertyItem[]> item(
            new (std::nothrow)
                Gdiplus::PropertyItem[(size + sizeof(Gdiplus::PropertyItem) - 1) / sizeof(Gdiplus::PropertyItem)]);
        if (item && decoded.GetPropertyItem(PropertyTagOrientation, size, item.get()) == Gdiplus::Ok &&
            item[0].type == PropertyTagTypeShort && item[0].length >= sizeof(USHORT) && item[0].value) {
            USHORT value = 0;
            std::memcpy(&value, item[0].value, sizeof value);
            if (value >= 1 && value <= 8) orientation = value;
        }
    }
    // A page without the property leaves PropertyNotFound kept on the wrapper: not the page's failure.
    decoded.GetLastStatus();
    return orientation;
}

Gdiplus::RotateFlipType upright_turn(UINT orientation) {
    switch (orientation) {
        case 2:
            return Gdiplus::RotateNoneFlipX;
        case 3:
            return Gdiplus::Rotate180FlipNone;
        case 4:
            return Gdiplus::RotateNoneFlipY;
        case 5:
            return Gdiplus::Rotate90FlipX;
        case 6:
            return Gdiplus::Rotate90FlipNone;
        case 7:
            return Gdiplus::Rotate270FlipX;
        case 8:
            return Gdiplus::Rotate270FlipNone;
        default:
            return Gdiplus::RotateNoneFlipNone;
    }
}

}  // namespace Vellumcrafting
