// The codec lists that GdipGetImageEncoders and GdipGetImageDecoders answer, one record a row of the format
// table (the encoders: the rows with an encoder): ImageCodecInfo records as GDI+ lays them out, the array
// first and every string and signature they point to after it, in the same buffer.
#include "encoder_list.h"

#include <cstring>

#include "../runtime.h"

namespace vcplatform {
namespace {

using codecs::FileFormat;

// Which of the table's rows a list holds, and the flags its records carry.
struct CodecList {
    bool encoders;
    DWORD flags(const FileFormat& format) const {
        DWORD flags =
            Gdiplus::ImageCodecFlagsDecoder | Gdiplus::ImageCodecFlagsSupportBitmap | Gdiplus::ImageCodecFlagsBuiltin;
        if (format.encode) flags |= Gdiplus::ImageCodecFlagsEncoder;
        return flags;
    }
    bool holds(const FileFormat& format) const { return !encoders || format.encode; }
};

constexpr CodecList encoder_list{true};
constexpr CodecList decoder_list{false};

std::size_t units_with_terminator(const WCHAR* text) {
    std::size_t n = 0;
    while (text[n]) ++n;
    return n + 1;
}

std::size_t trailing_bytes(const FileFormat& e) {
    std::size_t strings = units_with_terminator(e.codec_name) + units_with_terminator(e.description) +
                          units_with_terminator(e.extensions) + units_with_terminator(e.mime_type);
    return strings * sizeof(WCHAR) + 2 * std::size_t(e.signature.count) * e.signature.size;
}

UINT codec_count(const CodecList& list) {
    UINT count = 0;
    for (const FileFormat& format : codecs::file_formats()) count += list.holds(format) ? 1 : 0;
    return count;
}

std::size_t list_bytes(const CodecList& list) {
    std::size_t total = 0;
    for (const FileFormat& format : codecs::file_formats())
        if (list.holds(format)) total += sizeof(Gdiplus::ImageCodecInfo) + trailing_bytes(format);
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

// Fills a list's records as GDI+ lays them out: the array first, every string and signature after it.
Gdiplus::Status write_list(const CodecList& list, UINT count, UINT size, Gdiplus::ImageCodecInfo* records) {
    if (!records) return Gdiplus::InvalidParameter;
    if (count != codec_count(list) || size < list_bytes(list)) return Gdiplus::GenericError;
    TailWriter tail(reinterpret_cast<BYTE*>(records) + count * sizeof(Gdiplus::ImageCodecInfo));
    Gdiplus::ImageCodecInfo* record = records;
    for (const FileFormat& format : codecs::file_formats()) {
        if (!list.holds(format)) continue;
        record->Clsid = format.clsid;
        record->FormatID = format.format_id;
        record->CodecName = tail.text(format.codec_name);
        record->DllName = nullptr;  // built into GDI+ itself
        record->FormatDescription = tail.text(format.description);
        record->FilenameExtension = tail.text(format.extensions);
        record->MimeType = tail.text(format.mime_type);
        record->Flags = list.flags(format);
        record->Version = 1;
        record->SigCount = format.signature.count;
        record->SigSize = format.signature.size;
        const std::size_t signature_bytes = std::size_t(format.signature.count) * format.signature.size;
        record->SigPattern = tail.bytes(format.signature.patterns, signature_bytes);
        record->SigMask = tail.full_mask(signature_bytes);
        ++record;
    }
    return Gdiplus::Ok;
}

Gdiplus::Status list_size(const CodecList& list, UINT* count, UINT* size) {
    if (!count || !size) return Gdiplus::InvalidParameter;
    *count = codec_count(list);
    *size = static_cast<UINT>(list_bytes(list));
    return Gdiplus::Ok;
}

}  // namespace

const codecs::FileFormat* encoder_format(const CLSID& clsid) {
    const FileFormat* format = codecs::format_of_clsid(clsid);
    return format && format->encode ? format : nullptr;
}

}  // namespace vcplatform

namespace Gdiplus::DllExports {

GpStatus WINGDIPAPI GdipGetImageEncodersSize(UINT* count, UINT* size) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    return vcplatform::list_size(vcplatform::encoder_list, count, size);
}

GpStatus WINGDIPAPI GdipGetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    return vcplatform::write_list(vcplatform::encoder_list, count, size, encoders);
}

GpStatus WINGDIPAPI GdipGetImageDecodersSize(UINT* count, UINT* size) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    return vcplatform::list_size(vcplatform::decoder_list, count, size);
}

GpStatus WINGDIPAPI GdipGetImageDecoders(UINT count, UINT size, ImageCodecInfo* decoders) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    return vcplatform::write_list(vcplatform::decoder_list, count, size, decoders);
}

}  // namespace Gdiplus::DllExports
