// Making a picture's pixels: storage of its own, a caller's rows, section pixels, or pixels promised by
// its source.
#include "picture.h"

#include <cstring>
#include <utility>

#include "../picture_size.h"
#include "../test_build.h"

namespace vcplatform {

// The size check and the allocation both come before any member changes, so a refusal leaves the
// old pixels in place. The size check also runs ahead of the facts_only exit, so an oversized
// picture is refused even when only its facts are wanted.
Outcome Picture::allocate(UINT new_width, UINT new_height, PixelFormat new_format) {
    PictureSize size;
    if (!picture_size(new_width, new_height, format_bits(new_format), size)) return Outcome::out_of_memory;
    if (facts_only) return promise(new_width, new_height, new_format);
    PixelStorage fresh(static_cast<BYTE*>(allocate_large(size.bytes, true)), FreeDeleter{size.bytes});
    if (!fresh) return Outcome::out_of_memory;
    storage_ = std::move(fresh);
    // Move assignment swaps, so the old section block passes to the temporary and is given back as
    // this statement ends.
    section_pixels_ = LargeBlock();
    place_ = PixelPlace::own;
    width = new_width;
    height = new_height;
    format = new_format;
    layout_ = new_format;
    scan0_ = storage_.get();
    stride_ = static_cast<std::ptrdiff_t>(size.stride);
    return Outcome::ok;
}

void Picture::own_rows_are_bottom_up() {
    // A promised picture has stride 0 and an already flipped one a negative stride, so neither is
    // flipped. With 3 rows of stride 8, scan0_ moves to byte 16 and the stride becomes -8, so
    // row(2) is the start of storage.
    if (place_ != PixelPlace::own || stride_ <= 0) return;
    scan0_ = storage_.get() + static_cast<std::size_t>(height - 1) * static_cast<std::size_t>(stride_);
    stride_ = -stride_;
}

// `rows` is the address of the top row, with a negative stride for bottom-up memory. Nothing here
// owns it, so it must outlive its use, and it must not point into this picture's own storage,
// which is freed first.
void Picture::wrap(BYTE* rows, std::ptrdiff_t row_stride, UINT new_width, UINT new_height, PixelFormat new_format) {
    storage_.reset();
    section_pixels_ = LargeBlock();
    place_ = PixelPlace::callers;
    width = new_width;
    height = new_height;
    format = new_format;
    layout_ = new_format;
    scan0_ = rows;
    stride_ = row_stride;
}

Outcome Picture::allocate_section_pixels(UINT new_width, UINT new_height, bool zeroed) {
    // Section rows are as wide as a DIB section's header can say.
    if (new_width > 0x7fffffffu || new_height > 0x7fffffffu) return Outcome::out_of_memory;
    PictureSize size;
    if (!picture_size(new_width, new_height, 32, size)) return Outcome::out_of_memory;
    if (facts_only) return promise(new_width, new_height, format_24bpp_rgb);
    // Sized at 32 bits although the reported format is 24: 3 x 2 pixels give 12-byte rows and 24
    // bytes, so the top row starts at byte 12 and row(1) at byte 0.
    const std::size_t row_bytes = size.stride, total = size.bytes;
    LargeBlock fresh(allocate_large(total, zeroed), total);
    if (!fresh) return Outcome::out_of_memory;
    section_pixels_ = std::move(fresh);
    storage_.reset();
    place_ = PixelPlace::section_layout;
    width = new_width;
    height = new_height;
    format = format_24bpp_rgb;
    layout_ = format_32bpp_rgb;
    // Bottom-up: the top row is the last in memory.
    scan0_ = section_pixels_.get() + (total - row_bytes);
    stride_ = -static_cast<std::ptrdiff_t>(row_bytes);
    return Outcome::ok;
}

Outcome Picture::promise_section_pixels(UINT new_width, UINT new_height) {
    if (new_width > 0x7fffffffu || new_height > 0x7fffffffu) return Outcome::out_of_memory;
    PictureSize size;
    if (!picture_size(new_width, new_height, 32, size) || test_build::picture_refused(size.bytes))
        return Outcome::out_of_memory;
    promise(new_width, new_height, format_24bpp_rgb);
    // Has to follow promise(), which sets the layout to the 24-bit format.
    layout_ = format_32bpp_rgb;
    return Outcome::ok;
}

Outcome Picture::promise(UINT new_width, UINT new_height, PixelFormat new_format) {
    storage_.reset();
    section_pixels_ = LargeBlock();
    place_ = PixelPlace::with_source;
    width = new_width;
    height = new_height;
    format = new_format;
    layout_ = new_format;
    scan0_ = nullptr;
    stride_ = 0;
    return Outcome::facts_read;
}

void Picture::set_source(std::shared_ptr<const PixelSource> source, UINT frame) {
    source_ = std::move(source);
    frame_ = frame;
}

// Moving the blocks keeps their addresses, so the copied scan0_ stays valid. The old palette and
// section block are swapped into `decoded` and go when it does.
void Picture::take_frame(Picture& decoded, UINT new_frame) {
    width = decoded.width;
    height = decoded.height;
    format = decoded.format;
    layout_ = decoded.layout_;
    scan0_ = decoded.scan0_;
    stride_ = decoded.stride_;
    palette.swap(decoded.palette);
    std::memcpy(channel_masks, decoded.channel_masks, sizeof channel_masks);
    storage_ = std::move(decoded.storage_);
    section_pixels_ = std::move(decoded.section_pixels_);
    place_ = decoded.place_;
    dpi_x = decoded.dpi_x;
    dpi_y = decoded.dpi_y;
    orientation = decoded.orientation;
    pending_turn_ = Turn::none;
    changed_since_decoding = false;
    frame_ = new_frame;
    // Its rows now belong to this picture, so `decoded` must no longer claim to hold any.
    decoded.place_ = PixelPlace::none;
    decoded.scan0_ = nullptr;
}

}  // namespace vcplatform
