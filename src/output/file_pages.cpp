#include "file_pages.h"

#include <memory>
#include <new>

namespace Vellumcrafting {
namespace {

bool first_dimension(Gdiplus::Bitmap& decoded, GUID& dimension) {
    const UINT dimensions = decoded.GetFrameDimensionsCount();
    if (dimensions == 0) return false;
    std::unique_ptr<GUID[]> identifiers(new (std::nothrow) GUID[dimensions]());
    if (!identifiers || decoded.GetFrameDimensionsList(identifiers.get(), dimensions) != Gdiplus::Ok) return false;
    dimension = identifiers[0];
    return true;
}

}  // namespace

UINT file_page_count(Gdiplus::Bitmap& decoded) {
    GUID dimension{};
    if (!first_dimension(decoded, dimension)) return 0;
    const UINT frames = decoded.GetFrameCount(&dimension);
    return decoded.GetLastStatus() == Gdiplus::Ok ? frames : 0;
}

int file_page_select(Gdiplus::Bitmap& decoded, UINT page) {
    GUID dimension{};
    if (!first_dimension(decoded, dimension)) return status_no_such_page;
    return decoded.SelectActiveFrame(&dimension, page) == Gdiplus::Ok ? status_ok : status_imaging_failed;
}

ULONG file_page_compression(Gdiplus::Bitmap& decoded) {
#ifdef _WIN32
    constexpr PROPID compression_tag = 0x0103;
    const UINT size = decoded.GetPropertyItemSize(compression_tag);
    if (size < sizeof(Gdiplus::PropertyItem)) return 0;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[size]);
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.get());
    if (!buffer || decoded.GetPropertyItem(compression_tag, size, item) != Gdiplus::Ok || !item->value ||
        item->type != PropertyTagTypeShort)
        return 0;
    switch (*static_cast<const unsigned short*>(item->value)) {
        case 1:
            return Gdiplus::EncoderValueCompressionNone;
        case 2:
            return Gdiplus::EncoderValueCompressionRle;
        case 3:
            return Gdiplus::EncoderValueCompressionCCITT3;
        case 4:
            return Gdiplus::EncoderValueCompressionCCITT4;
        case 5:
            return Gdiplus::EncoderValueCompressionLZW;
        default:
            return 0;
    }
#else
    // The stand-in copies a TIFF page as it is encoded: no compression needs to be asked for.
    (void)decoded;
    return 0;
#endif
}

}  // namespace Vellumcrafting
