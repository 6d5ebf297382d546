// The pieces every save with options shares, the single-page save and the document writer alike: the
// options checked against a format, the page made a GDI+ bitmap of the depth the options choose, and the
// options as GDI+ encoder parameters for that bitmap.
//
// A save goes: check_save_options() before anything is opened, a DepthBitmap of the page (which may still
// refuse a CCITT compression of a page that is not black and white), then EncoderSettings from the two,
// passed to the encoder with the bitmap.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "../frame/page_bitmap_info.h"
#include "Vellumcraft.h"

namespace Vellumcrafting {

/// The 24-bit page as a DIB block holds it: its header, then bottom-up rows of blue, green, red, each padded
/// to 4 bytes.
struct PageRows {
    BITMAPINFOHEADER header;
    BYTE* pixels;      // the first row in memory, the page's last; never written
    POINT resolution;  // dots per inch

    UINT width() const { return static_cast<UINT>(header.biWidth); }
    UINT height() const { return static_cast<UINT>(header.biHeight); }
    std::size_t stride() const { return (static_cast<std::size_t>(width()) * 3 + 3) & ~std::size_t(3); }
    /// Row y counted from the top.
    const BYTE* row(UINT y) const { return pixels + static_cast<std::size_t>(height() - 1 - y) * stride(); }
};

/// The GDI+ format description of an output format's encoder ("BMP", "TIFF", "JPEG", "PNG"); null for
/// anything that is not one of the four.
const WCHAR* format_description(CVellumcraft::save_mode mode);

/// status_ok when the format can take the options, else status_unsupported_save_options: a value out of
/// range, a quality for anything but JPEG, a compression for anything but TIFF, depth 1 for JPEG, or CCITT
/// or RLE compression at 8 or 24 bits (the default depth is 24). Makes no GDI+ call.
int check_save_options(CVellumcraft::save_mode mode, const save_options& options);

/// The forms a page is written in.
enum class PageDepth {
    rgb24,            // the block's own pixels
    grey8,            // 8-bit indexed over the grey ramp, index = grey level
    palette8,         // 8-bit indexed over the page's colours, at most 256
    black_and_white,  // 1-bit indexed over {black, white}
    palette1,         // 1-bit indexed over the page's two colours
};

/// The page made a GDI+ bitmap of the depth the options choose for the format (options checked first):
/// 24 and the default wrap the block itself, as the plain save does; 8 is grey where every pixel is
/// grey, else a palette of the page's colours where it has at most 256 (for JPEG always grey), else grey
/// by luminance; 1 is black and white, or a palette of the page's two colours, else black and white at
/// luminance 128; auto is the smallest of these that keeps every pixel (for JPEG: grey or 24). The page is
/// read once for the choice, stopping at the first pixel that rules out every smaller depth, and once
/// more to convert it when it is not written at 24 bits.
class DepthBitmap {
public:
    DepthBitmap(const PageRows& page, CVellumcraft::save_mode mode, const save_options& options);
    DepthBitmap(const DepthBitmap&) = delete;
    DepthBitmap& operator=(const DepthBitmap&) = delete;

    /// status_ok; status_out_of_memory (no memory for the converted rows); status_imaging_failed (GDI+
    /// made no bitmap or took no palette); status_unsupported_save_options (CCITT or RLE compression asked
    /// of a page that is not written black and white).
    int status() const { return status_; }
    Gdiplus::Bitmap& bitmap() { return *bitmap_; }
    PageDepth depth() const { return depth_; }
    /// Bits a pixel: 1, 8 or 24.
    UINT bits() const;

private:
    PageBitmapInfo info_;  // the block's description at 24 bits, kept as long as the bitmap over it
    int status_ = status_ok;
    PageDepth depth_ = PageDepth::rgb24;
    std::unique_ptr<BYTE[]> rows_;  // converted rows, top-down, while the bitmap wraps them
    std::optional<Gdiplus::Bitmap> bitmap_;
};

/// The TIFF compression a save asks of GDI+, as an EncoderValue: auto resolved for the bitmap's depth
/// (CCITT4 for a black-and-white page, LZW otherwise); 0 for the default, when no parameter is passed.
ULONG tiff_compression(const save_options& options, PageDepth depth);

/// The options as GDI+ encoder parameters, for the bitmap of the chosen depth: EncoderQuality for JPEG,
/// EncoderCompression and EncoderColorDepth for TIFF; nothing at all when every option is its default, so
/// that the encoder writes what the plain save writes. add() appends a parameter of the caller's own (such
/// as EncoderSaveFlag).
class EncoderSettings {
public:
    /// No parameters yet: a list of the caller's own, made with add().
    EncoderSettings() = default;
    EncoderSettings(CVellumcraft::save_mode mode, const save_options& options, const DepthBitmap& page);
    EncoderSettings(const EncoderSettings&) = delete;
    EncoderSettings& operator=(const EncoderSettings&) = delete;

    /// One Long value; false when every place is taken.
    bool add(const GUID& parameter, ULONG value);
    /// Null when there are none: the encoder's defaults.
    const Gdiplus::EncoderParameters* parameters() const;

private:
    static constexpr UINT places = 4;
    // Laid out as EncoderParameters with room for `places` records.
    struct List {
        UINT Count;
        Gdiplus::EncoderParameter Parameter[places];
    };
    List list_{};
    ULONG values_[places] = {};
};

/// What every save with options does before it writes: the mode's encoder found, the options checked, the
/// page (null: the object holds none) made a bitmap of the chosen depth, and its encoder parameters built.
/// `write(bitmap, encoder, parameters)` then writes the bitmap where the save goes and answers a status.
template <typename Write>
int encode_page(const PageRows* page, CVellumcraft::save_mode mode, const save_options& options,
                void (*find_encoder)(const WCHAR*, CLSID&), Write&& write) {
    const WCHAR* description = format_description(mode);
    if (!description) return status_unsupported_save_mode;
    const int checked = check_save_options(mode, options);
    if (checked != status_ok) return checked;
    if (!page) return status_null_pointer;
    DepthBitmap bitmap(*page, mode, options);
    if (bitmap.status() != status_ok) return bitmap.status();
    const EncoderSettings settings(mode, options, bitmap);
    CLSID identifier{};
    find_encoder(description, identifier);
    return write(bitmap.bitmap(), identifier, settings.parameters());
}

}  // namespace Vellumcrafting
