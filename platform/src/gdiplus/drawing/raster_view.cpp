/*
 * Wraps the memory of bitmaps and DIB sections as pixman images, after checking that pixman can
 * read the format, masks, sizes and alignment. What fails the check is read through a
 * premultiplied top-down copy: a target allows this for 32-bit straight alpha alone, a source for
 * other formats too. A target on a copy has to be told through touched what was drawn, because its
 * destructor writes back that box and nothing else. The wrapped images do not own the pixels, so
 * the bitmap or section must outlive them.
 */
#include "raster_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "../../gdi/gdi_objects.h"
#include "../../picture_size.h"
#include "../../raster/pixel_access.h"
#include "../../worker_pool.h"

namespace vcplatform {
namespace {

using Gdiplus::ARGB;

// The pixman format that reads a bitmap's memory as it is, if there is one.
bool pixman_format_of(Gdiplus::PixelFormat format, const DWORD masks[3], pixman_format_code_t& out) {
    // Masks that are all zero mean the format's usual channel order; otherwise the three must
    // match it exactly.
    const bool own_layout = (masks[0] | masks[1] | masks[2]) == 0;
    auto masks_are = [masks, own_layout](DWORD r, DWORD g, DWORD b) {
        return own_layout || (masks[0] == r && masks[1] == g && masks[2] == b);
    };
    switch (format) {
        case PixelFormat16bppRGB555:
            if (!masks_are(0x7c00, 0x03e0, 0x001f)) return false;
            out = PIXMAN_x1r5g5b5;
            return true;
        case PixelFormat16bppRGB565:
            if (!masks_are(0xf800, 0x07e0, 0x001f)) return false;
            out = PIXMAN_r5g6b5;
            return true;
        case PixelFormat24bppRGB:
            if (!masks_are(0xff0000, 0x00ff00, 0x0000ff)) return false;
            out = PIXMAN_r8g8b8;
            return true;
        case PixelFormat32bppRGB:
            if (!masks_are(0xff0000, 0x00ff00, 0x0000ff)) return false;
            out = PIXMAN_x8r8g8b8;
            return true;
        // Straight-alpha 32-bit pixels fall to the default, since pixman's a8r8g8b8 holds colours
        // already multiplied by alpha.
        case PixelFormat32bppPARGB:
            if (!own_layout) return false;
            out = PIXMAN_a8r8g8b8;
            return true;
        default:
            return false;
    }
}

// The format a DIB section's pixels are in, as a bitmap would name it.
bool section_format(const DibSection& section, Gdiplus::PixelFormat& out) {
    switch (section.header.biBitCount) {
        case 32:
            out = PixelFormat32bppRGB;
            return true;
        case 24:
            out = PixelFormat24bppRGB;
            return true;
        case 16:
            // Green alone picks between the two 16-bit layouts. A section with odd red or blue
            // masks is still refused afterwards, when pixman_format_of compares all three.
            out = section.masks[1] == 0x07e0 ? PixelFormat16bppRGB565 : PixelFormat16bppRGB555;
            return true;
        default:
            return false;
    }
}

// pixman takes int sizes and rows that start on 4-byte boundaries. A 24-bit row 5 pixels wide
// passes with a stride of 16 but not with its bare 15 bytes.
bool fits_pixman(UINT width, UINT height, std::ptrdiff_t stride, const BYTE* top_row) {
    const auto limit = static_cast<std::ptrdiff_t>(std::numeric_limits<int>::max());
    return width > 0 && height > 0 && width <= static_cast<UINT>(limit) && height <= static_cast<UINT>(limit) &&
           stride % 4 == 0 && stride > -limit && stride < limit && reinterpret_cast<std::uintptr_t>(top_row) % 4 == 0;
}

PixmanImage wrap(pixman_format_code_t format, UINT width, UINT height, BYTE* top_row, std::ptrdiff_t stride) {
    // pixman steps from row to row by the stride, so bottom-up memory is read in place with a negative one.
    return PixmanImage(pixman_image_create_bits(format, static_cast<int>(width), static_cast<int>(height),
                                                reinterpret_cast<uint32_t*>(top_row), static_cast<int>(stride)));
}

// Rounds to the nearest level: alpha 128 and channel 100 give (12800 + 127) / 255 = 50. The early
// returns for alpha 255 and 0 give what the formula would, without the divisions.
inline DWORD premultiply(ARGB c) {
    const unsigned a = c >> 24;
    if (a == 255) return c;
    if (a == 0) return 0;
    auto scale = [a](unsigned v) { return (v * a + 127) / 255; };
    return (a << 24) | (scale((c >> 16) & 0xff) << 16) | (scale((c >> 8) & 0xff) << 8) | scale(c & 0xff);
}

// The inverse, rounded: alpha 128 and channel 50 give (12750 + 64) / 128 = 100. Alpha 0 keeps no
// colour and would divide by zero, so it answers 0. A channel above its alpha, such as 20 under
// alpha 10, would come to 510 and spill into the next channel, hence the cap at 255.
inline ARGB unpremultiply(DWORD c) {
    const unsigned a = c >> 24;
    if (a == 255 || a == 0) return a == 0 ? 0 : c;
    auto scale = [a](unsigned v) {
        unsigned s = (v * 255 + a / 2) / a;
        return s > 255 ? 255u : s;
    };
    return (a << 24) | (scale((c >> 16) & 0xff) << 16) | (scale((c >> 8) & 0xff) << 8) | scale(c & 0xff);
}

// Rows of pixels worth handing to another thread when premultiplying or writing back.
std::size_t band_rows(std::size_t row_pixels) {
    return std::max<std::size_t>(1, band_size(std::size_t(1) << 16) / std::max<std::size_t>(row_pixels, 1));
}

// A premultiplied copy of a bitmap's pixels, top-down, 4 bytes a pixel. The rows are made in bands over the
// worker pool.
PixelStorage premultiplied_copy(const BitmapObject& bitmap) {
    const std::size_t row_pixels = bitmap.width;
    PixelStorage copy(static_cast<BYTE*>(std::malloc(row_pixels * bitmap.height * 4)));
    // The caller must check for an empty result, which here means that memory ran out.
    if (!copy) return copy;
    // Each band writes rows of its own in the copy, so the workers need no lock.
    for_each_band(bitmap.height, band_rows(row_pixels), [&](std::size_t begin, std::size_t end) {
        for (std::size_t y = begin; y < end; ++y) {
            auto* row = reinterpret_cast<DWORD*>(copy.get() + y * row_pixels * 4);
            read_row_argb(bitmap, static_cast<UINT>(y), row);
            for (std::size_t x = 0; x < row_pixels; ++x) row[x] = premultiply(row[x]);
        }
    });
    return copy;
}

// True when a copy is not possible: its size at 32 bits is refused, or its stride of width * 4
// would not fit the int that pixman takes.
bool wants_copy_limits(const BitmapObject& bitmap) {
    PictureSize copy;
    return !picture_size(bitmap.width, bitmap.height, 32, copy) ||
           bitmap.width > static_cast<UINT>(std::numeric_limits<int>::max() / 4);
}

}  // namespace

// A device context takes precedence over the surface's image. A section is drawn in place or
// refused, with no copy to fall back on.
Gdiplus::Status DrawTarget::open(const GraphicsObject& surface) {
    if (surface.device_context) {
        DeviceContext* context = as_device_context(surface.device_context);
        if (!context) return Gdiplus::Win32Error;
        DibSection* section = context->selected;
        Gdiplus::PixelFormat format = 0;
        pixman_format_code_t code{};
        if (!section || !section_format(*section, format) || !pixman_format_of(format, section->masks, code))
            return Gdiplus::NotImplemented;
        const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(section->row_bytes) * (section->top_down() ? 1 : -1);
        if (!fits_pixman(section->width(), section->height(), stride, section->row(0))) return Gdiplus::NotImplemented;
        image_ = wrap(code, section->width(), section->height(), section->row(0), stride);
        width_ = static_cast<int>(section->width());
        height_ = static_cast<int>(section->height());
        return image_ ? Gdiplus::Ok : Gdiplus::OutOfMemory;
    }
    Gdiplus::Status settled = Gdiplus::Ok;
    BitmapObject* bitmap = as_settled_bitmap(surface.image, settled);
    if (!bitmap) return settled;
    pixman_format_code_t code{};
    if (pixman_format_of(bitmap->layout(), bitmap->channel_masks, code) &&
        fits_pixman(bitmap->width, bitmap->height, bitmap->row_stride(), bitmap->row(0))) {
        // Drawn in place: straight_alpha_ stays null, so the destructor has nothing to write back.
        image_ = wrap(code, bitmap->width, bitmap->height, bitmap->row(0), bitmap->row_stride());
    } else if (bitmap->layout() == PixelFormat32bppARGB && !wants_copy_limits(*bitmap)) {
        copy_ = premultiplied_copy(*bitmap);
        if (!copy_) return Gdiplus::OutOfMemory;
        image_ = wrap(PIXMAN_a8r8g8b8, bitmap->width, bitmap->height, copy_.get(),
                      static_cast<std::ptrdiff_t>(bitmap->width) * 4);
        // Marks that the copy must be written back on closing. The pointer does not own the
        // bitmap.
        straight_alpha_ = bitmap;
    } else {
        return Gdiplus::NotImplemented;
    }
    width_ = static_cast<int>(bitmap->width);
    height_ = static_cast<int>(bitmap->height);
    return image_ ? Gdiplus::Ok : Gdiplus::OutOfMemory;
}

// Grows one bounding box: (0, 0, 10, 10) and then (20, 5, 30, 15) give (0, 0, 30, 15). An empty
// box must not join in, or its coordinates would stretch the result. Boxes must lie within the
// image, as the destructor indexes pixels by them unchecked.
void DrawTarget::touched(const PixelBox& box) {
    if (box.empty()) return;
    if (changed_.empty()) {
        changed_ = box;
        return;
    }
    changed_.left = std::min(changed_.left, box.left);
    changed_.top = std::min(changed_.top, box.top);
    changed_.right = std::max(changed_.right, box.right);
    changed_.bottom = std::max(changed_.bottom, box.bottom);
}

DrawTarget::~DrawTarget() {
    // The image points into copy_, which is declared later and so would be destroyed first;
    // releasing the image here keeps that order right.
    image_.reset();
    if (!straight_alpha_ || changed_.empty()) return;
    const std::size_t row_pixels = straight_alpha_->width;
    const auto rows = static_cast<std::size_t>(changed_.bottom - changed_.top);
    for_each_band(rows, band_rows(static_cast<std::size_t>(changed_.right - changed_.left)),
                  [&](std::size_t begin, std::size_t end) {
                      // Rows and columns count from the picture's own corner in both the copy and
                      // the bitmap, so the same x and y address both.
                      for (std::size_t y = changed_.top + begin; y < changed_.top + end; ++y) {
                          const auto* from = reinterpret_cast<const DWORD*>(copy_.get() + y * row_pixels * 4);
                          BYTE* to = straight_alpha_->row(static_cast<UINT>(y));
                          for (int x = changed_.left; x < changed_.right; ++x) {
                              const ARGB value = unpremultiply(from[x]);
                              // Copying bytes asks no alignment of the bitmap's row, which may be
                              // the very reason it was not wrapped in place.
                              std::memcpy(to + static_cast<std::size_t>(x) * 4, &value, 4);
                          }
                      }
                  });
}

Gdiplus::Status DrawSource::open(const BitmapObject& bitmap) {
    pixman_format_code_t code{};
    if (pixman_format_of(bitmap.layout(), bitmap.channel_masks, code) &&
        fits_pixman(bitmap.width, bitmap.height, bitmap.row_stride(), bitmap.row(0))) {
        image_ = wrap(code, bitmap.width, bitmap.height, bitmap.row(0), bitmap.row_stride());
    } else {
        // Checked before the copy is made, so that neither its byte count nor its stride
        // overflows. A source too large is reported as out of memory.
        if (wants_copy_limits(bitmap)) return Gdiplus::OutOfMemory;
        copy_ = premultiplied_copy(bitmap);
        if (!copy_) return Gdiplus::OutOfMemory;
        image_ = wrap(PIXMAN_a8r8g8b8, bitmap.width, bitmap.height, copy_.get(),
                      static_cast<std::ptrdiff_t>(bitmap.width) * 4);
    }
    return image_ ? Gdiplus::Ok : Gdiplus::OutOfMemory;
}

}  // namespace vcplatform
