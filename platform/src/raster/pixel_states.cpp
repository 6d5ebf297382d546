// A picture's pixels between their places: brought back from the source, section pixels turned into the
// picture's format, a recorded turn carried out, and section pixels let go of. Every reader but the making
// of a DIB section settles them first.
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "../large_buffers.h"
#include "../picture_size.h"
#include "pack_24.h"
#include "picture.h"
#include "turn_pixels.h"

namespace vcplatform {
namespace {

// The turn writes every pixel byte; only the bytes that pad rows to 4 bytes, or every byte where
// pixels share bytes, need clearing first.
void clear_unwritten(BYTE* pixels, std::size_t stride_, UINT width, UINT height, UINT bits_per_pixel) {
    if (bits_per_pixel < 8) {
        std::memset(pixels, 0, stride_ * height);
        return;
    }
    const std::size_t used = static_cast<std::size_t>(width) * (bits_per_pixel / 8);
    if (used == stride_) return;
    for (UINT y = 0; y < height; ++y) std::memset(pixels + y * stride_ + used, 0, stride_ - used);
}

}  // namespace

// Section pixels into 24bppRGB storage of the picture's own, top-down with zeroed fill bytes.
Outcome Picture::pack_section_pixels() {
    if (place_ != PixelPlace::section_layout) return Outcome::ok;
    PictureSize size;
    if (!picture_size(width, height, 24, size)) return Outcome::out_of_memory;
    const std::size_t row_bytes = size.stride;
    PixelStorage rows(static_cast<BYTE*>(allocate_large(size.bytes, true)), FreeDeleter{size.bytes});
    if (!rows) return Outcome::out_of_memory;
    for (UINT y = 0; y < height; ++y) pack_24_row(row(y), width, rows.get() + y * row_bytes);
    storage_ = std::move(rows);
    section_pixels_ = LargeBlock();
    place_ = PixelPlace::own;
    layout_ = format;
    scan0_ = storage_.get();
    stride_ = static_cast<std::ptrdiff_t>(row_bytes);
    return Outcome::ok;
}

Outcome Picture::restore() {
    if (place_ != PixelPlace::with_source) return Outcome::ok;
    if (!source_) return Outcome::win32_error;
    try {
        // Decoded into a picture of its own, so that the facts a caller may have set since (its resolution)
        // stay as they are.
        std::unique_ptr<Picture> fresh(new Picture());
        const Outcome decoded = source_->decode(frame_, *fresh);
        if (decoded != Outcome::ok) return decoded;
        if (fresh->width != width || fresh->height != height) return Outcome::win32_error;
        if (fresh->place_ == PixelPlace::own && fresh->format == format) {
            // A picture opened for its facts gets the pixels in the format it was promised.
            storage_ = std::move(fresh->storage_);
            place_ = PixelPlace::own;
            layout_ = fresh->layout_;
        } else if (fresh->has_section_pixels() && format == format_24bpp_rgb) {
            section_pixels_ = std::move(fresh->section_pixels_);
            place_ = PixelPlace::section_layout;
            layout_ = fresh->layout_;
        } else {
            return Outcome::win32_error;
        }
        scan0_ = fresh->scan0_;
        stride_ = fresh->stride_;
        return Outcome::ok;
    } catch (const std::bad_alloc&) {
        return Outcome::out_of_memory;
    }
}

void Picture::let_go_of_section_pixels() {
    if (!source_ || place_ != PixelPlace::section_layout) return;
    section_pixels_ = LargeBlock();
    place_ = PixelPlace::with_source;
    scan0_ = nullptr;
    stride_ = 0;
}

Outcome Picture::settle_turn() {
    if (!turn_pending()) return Outcome::ok;
    const UINT turned_width = shown_width();
    const UINT turned_height = shown_height();
    const UINT bits = bits_per_pixel();
    PictureSize size;
    if (!picture_size(turned_width, turned_height, bits, size)) return Outcome::out_of_memory;
    const std::size_t row_bytes = size.stride;
    PixelStorage turned(static_cast<BYTE*>(allocate_large(size.bytes, false)), FreeDeleter{size.bytes});
    if (!turned) return Outcome::out_of_memory;
    clear_unwritten(turned.get(), row_bytes, turned_width, turned_height, bits);

    turn_pixels(*this, pending_turn_, turned.get(), row_bytes);

    storage_ = std::move(turned);
    section_pixels_ = LargeBlock();
    place_ = PixelPlace::own;
    scan0_ = storage_.get();
    stride_ = static_cast<std::ptrdiff_t>(row_bytes);
    width = turned_width;
    height = turned_height;
    pending_turn_ = Turn::none;
    return Outcome::ok;
}

Outcome Picture::settle_format() {
    const Outcome status = restore();
    return status == Outcome::ok ? pack_section_pixels() : status;
}

Outcome Picture::settle() {
    const Outcome status = settle_format();
    return status == Outcome::ok ? settle_turn() : status;
}

}  // namespace vcplatform
