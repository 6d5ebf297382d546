// Save options as GDI+ encoder parameters. Each format is given only the parameters Microsoft documents
// for its encoder: quality for JPEG; compression and colour depth for TIFF. PNG and BMP take their depth
// from the bitmap's pixel format alone.
#include "page_encoding.h"

namespace Vellumcrafting {

ULONG tiff_compression(const save_options& options, PageDepth depth) {
    switch (options.compression) {
        case save_options::compression_none:
            return Gdiplus::EncoderValueCompressionNone;
        case save_options::compression_lzw:
            return Gdiplus::EncoderValueCompressionLZW;
        case save_options::compression_ccitt3:
            return Gdiplus::EncoderValueCompressionCCITT3;
        case save_options::compression_ccitt4:
            return Gdiplus::EncoderValueCompressionCCITT4;
        case save_options::compression_rle:
            return Gdiplus::EncoderValueCompressionRle;
        case save_options::compression_auto:
            return depth == PageDepth::black_and_white ? Gdiplus::EncoderValueCompressionCCITT4
                                                       : Gdiplus::EncoderValueCompressionLZW;
        default:
            return 0;
    }
}

EncoderSettings::EncoderSettings(CVellumcraft::save_mode mode, const save_options& options, const DepthBitmap& page) {
    if (mode == CVellumcraft::save_mode_jpeg && options.quality != 0)
        add(Gdiplus::EncoderQuality, static_cast<ULONG>(options.quality));
    if (mode == CVellumcraft::save_mode_tiff) {
        if (const ULONG compression = tiff_compression(options, page.depth()))
            add(Gdiplus::EncoderCompression, compression);
        if (options.depth != save_options::depth_default) add(Gdiplus::EncoderColorDepth, page.bits());
    }
}

bool EncoderSettings::add(const GUID& parameter, ULONG value) {
    if (list_.Count == places) return false;
    const UINT at = list_.Count++;
    values_[at] = value;
    list_.Parameter[at].Guid = parameter;
    list_.Parameter[at].NumberOfValues = 1;
    list_.Parameter[at].Type = Gdiplus::EncoderParameterValueTypeLong;
    list_.Parameter[at].Value = &values_[at];
    return true;
}

const Gdiplus::EncoderParameters* EncoderSettings::parameters() const {
    return list_.Count == 0 ? nullptr : reinterpret_cast<const Gdiplus::EncoderParameters*>(&list_);
}

}  // namespace Vellumcrafting
