// The encoder list that GdipGetImageEncoders answers: ImageCodecInfo records as GDI+ lays them out, the
// array first and every string and signature they point to after it, in the same buffer.
#include "encoder_list.h"

#include <cstring>

#include "../../codecs/common/encoders.h"
#include "../runtime.h"

namespace vcplatform {
namespace {

struct Signature {
    const BYTE* pattern;  // count patterns of size bytes, one after another
    DWORD count;
    DWORD size;
};

struct BuiltinEncoder {
    CLSID clsid;
    GUID format;
    const WCHAR* codec_name;
    const WCHAR* description;
    const WCHAR* extensions;
    const WCHAR* mime_type;
    Signature signature;
    EncodeFunction encode;
    unsigned takes;  // the encoder parameters it honours
};

constexpr CLSID encoder_clsid(std::uint32_t first) {
    return CLSID{first, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
}

const BYTE bmp_signature[] = {'B', 'M'};
const BYTE jpeg_signature[] = {0xff, 0xd8};
const BYTE gif_signature[] = {'G', 'I', 'F', '8', '9', 'a', 'G', 'I', 'F', '8', '7', 'a'};
const BYTE tiff_signature[] = {'I', 'I', 0x2a, 0x00, 'M', 'M', 0x00, 0x2a};
const BYTE png_signature[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};

// In GDI+'s order.
const BuiltinEncoder builtin_encoders[] = {
    {encoder_clsid(0x557cf400),
     Gdiplus::ImageFormatBMP,
     u"Built-in BMP Codec",
     u"BMP",
     u"*.BMP;*.DIB;*.RLE",
     u"image/bmp",
     {bmp_signature, 1, 2},
     encode_bmp,
     takes_nothing},
    {encoder_clsid(0x557cf401),
     Gdiplus::ImageFormatJPEG,
     u"Built-in JPEG Codec",
     u"JPEG",
     u"*.JPG;*.JPEG;*.JPE;*.JFIF",
     u"image/jpeg",
     {jpeg_signature, 1, 2},
     encode_jpeg,
     takes_quality},
    {encoder_clsid(0x557cf402),
     Gdiplus::ImageFormatGIF,
     u"Built-in GIF Codec",
     u"GIF",
     u"*.GIF",
     u"image/gif",
     {gif_signature, 2, 6},
     encode_gif,
     takes_nothing},
    {encoder_clsid(0x557cf405),
     Gdiplus::ImageFormatTIFF,
     u"Built-in TIFF Codec",
     u"TIFF",
     u"*.TIF;*.TIFF",
     u"image/tiff",
     {tiff_signature, 2, 4},
     encode_tiff,
     takes_compression | takes_depth},
    {encoder_clsid(0x557cf406),
     Gdiplus::ImageFormatPNG,
     u"Built-in PNG Codec",
     u"PNG",
     u"*.PNG",
     u"image/png",
     {png_signature, 1, 8},
     encode_png,
     takes_nothing},
};
constexpr UINT encoder_count = sizeof builtin_encoders / sizeof builtin_encoders[0];
constexpr DWORD encoder_flags = Gdiplus::ImageCodecFlagsEncoder | Gdiplus::ImageCodecFlagsDecoder |
                                Gdiplus::ImageCodecFlagsSupportBitmap | Gdiplus::ImageCodecFlagsBuiltin;

std::size_t units_with_terminator(const WCHAR* text) {
    std::size_t n = 0;
    while (text[n]) ++n;
    return n + 1;
}

std::size_t trailing_bytes(const BuiltinEncoder& e) {
    std::size_t strings = units_with_terminator(e.codec_name) + units_with_terminator(e.description) +
                          units_with_terminator(e.extensions) + units_with_terminator(e.mime_type);
    return strings * sizeof(WCHAR) + 2 * std::size_t(e.signature.count) * e.signature.size;
}

std::size_t list_bytes() {
    std::size_t total = encoder_count * sizeof(Gdiplus::ImageCodecInfo);
    for (const auto& e : builtin_encoders) total += trailing_bytes(e);
    return total;
}

// Copies what the records point to into the tail of the caller's buffer and answers where it went.
class TailWriter {
public:
    explicit TailWriter(BYTE* start) : next_(start) {}
    const WCHAR* text(const WCHAR* source) {
        const std::size_t bytes = units_with_terminator(source) * sizeof(WCHAR);
        auto* placed = reinterpret_cast<const WCHAR*>(next_);
        std::memcpy(next_, source, bytes);
        next_ += bytes;
        return placed;
    }
    const BYTE* bytes(const BYTE* source, std::size_t size) {
        const BYTE* placed = next_;
        std::memcpy(next_, source, size);
        next_ += size;
        return placed;
    }
    // A signature mask that compares every bit.
    const BYTE* full_mask(std::size_t size) {
        const BYTE* placed = next_;
        std::memset(next_, 0xff, size);
        next_ += size;
        return placed;
    }

private:
    BYTE* next_;
};

}  // namespace

EncoderEntry encoder_for(const CLSID& clsid) {
    for (const auto& e : builtin_encoders)
        if (e.clsid == clsid) return {e.encode, e.takes};
    return {nullptr, takes_nothing};
}

}  // namespace vcplatform

namespace Gdiplus::DllExports {

GpStatus WINGDIPAPI GdipGetImageEncodersSize(UINT* count, UINT* size) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!count || !size) return InvalidParameter;
    *count = vcplatform::encoder_count;
    *size = static_cast<UINT>(vcplatform::list_bytes());
    return Ok;
}

GpStatus WINGDIPAPI GdipGetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!encoders) return InvalidParameter;
    if (count != vcplatform::encoder_count || size < vcplatform::list_bytes()) return GenericError;
    BYTE* tail_start = reinterpret_cast<BYTE*>(encoders) + count * sizeof(ImageCodecInfo);
    vcplatform::TailWriter tail(tail_start);
    for (UINT i = 0; i < count; ++i) {
        const vcplatform::BuiltinEncoder& e = vcplatform::builtin_encoders[i];
        ImageCodecInfo& record = encoders[i];
        record.Clsid = e.clsid;
        record.FormatID = e.format;
        record.CodecName = tail.text(e.codec_name);
        record.DllName = nullptr;  // built into GDI+ itself
        record.FormatDescription = tail.text(e.description);
        record.FilenameExtension = tail.text(e.extensions);
        record.MimeType = tail.text(e.mime_type);
        record.Flags = vcplatform::encoder_flags;
        record.Version = 1;
        record.SigCount = e.signature.count;
        record.SigSize = e.signature.size;
        const std::size_t signature_bytes = std::size_t(e.signature.count) * e.signature.size;
        record.SigPattern = tail.bytes(e.signature.pattern, signature_bytes);
        record.SigMask = tail.full_mask(signature_bytes);
    }
    return Ok;
}

}  // namespace Gdiplus::DllExports
