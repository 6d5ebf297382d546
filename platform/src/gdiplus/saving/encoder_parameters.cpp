// GDI+'s encoder parameters come as a count followed by that many records, each a GUID, a value type and
// a pointer to its values; the ones here have one Long value each.
#include "encoder_parameters.h"

namespace vcplatform {
namespace {

// Only the first of several values is read; on failure value keeps what it held.
bool one_long(const Gdiplus::EncoderParameter& parameter, ULONG& value) {
    if (parameter.Type != Gdiplus::EncoderParameterValueTypeLong || parameter.NumberOfValues < 1 || !parameter.Value)
        return false;
    value = *static_cast<const ULONG*>(parameter.Value);
    return true;
}

// The coding an EncoderCompression value names; false for a value that names none a TIFF takes.
bool compression_known(ULONG value, TiffCompression& compression) {
    switch (value) {
        case Gdiplus::EncoderValueCompressionLZW:
            compression = TiffCompression::lzw;
            return true;
        case Gdiplus::EncoderValueCompressionCCITT3:
            compression = TiffCompression::ccitt3;
            return true;
        case Gdiplus::EncoderValueCompressionCCITT4:
            compression = TiffCompression::ccitt4;
            return true;
        case Gdiplus::EncoderValueCompressionRle:
            compression = TiffCompression::rle;
            return true;
        case Gdiplus::EncoderValueCompressionNone:
            compression = TiffCompression::none;
            return true;
        default:
            return false;
    }
}

bool depth_known(ULONG value) { return value == 1 || value == 4 || value == 8 || value == 24 || value == 32; }

}  // namespace

Gdiplus::Status read_encoder_parameters(const Gdiplus::EncoderParameters* parameters, unsigned takes,
                                        EncodeSettings& settings) {
    if (!parameters) return Gdiplus::Ok;
    // Records apply in list order, so a repeated parameter's last value wins: qualities 80 then 50
    // leave 50. A bad record stops the loop with earlier ones already stored, so settings are
    // complete only when Ok is returned.
    for (UINT i = 0; i < parameters->Count; ++i) {
        const Gdiplus::EncoderParameter& parameter = parameters->Parameter[i];
        ULONG value = 0;
        if (parameter.Guid == Gdiplus::EncoderQuality && (takes & takes_quality)) {
            // one_long must run first because it fills value. ULONG is unsigned, so the upper
            // bound alone limits quality to 0 through 100.
            if (!one_long(parameter, value) || value > 100) return Gdiplus::InvalidParameter;
            settings.quality = static_cast<int>(value);
        } else if (parameter.Guid == Gdiplus::EncoderCompression && (takes & takes_compression)) {
            // compression_known writes straight into settings, but only for a coding it
            // recognises, so a refused value leaves the previous compression in place.
            if (!one_long(parameter, value) || !compression_known(value, settings.compression))
                return Gdiplus::InvalidParameter;
        } else if (parameter.Guid == Gdiplus::EncoderColorDepth && (takes & takes_depth)) {
            if (!one_long(parameter, value) || !depth_known(value)) return Gdiplus::InvalidParameter;
            settings.depth = static_cast<UINT>(value);
        }
    }
    return Gdiplus::Ok;
}

// Here the first usable record wins, unlike in read_encoder_parameters, and a save flag of the
// wrong type or without a value is passed over rather than refused. With a malformed flag followed
// by a valid one, the valid one is answered.
long save_flag(const Gdiplus::EncoderParameters* parameters) {
    if (!parameters) return -1;
    for (UINT i = 0; i < parameters->Count; ++i) {
        ULONG value = 0;
        if (parameters->Parameter[i].Guid == Gdiplus::EncoderSaveFlag && one_long(parameters->Parameter[i], value))
            return static_cast<long>(value);
    }
    return -1;
}

}  // namespace vcplatform
