// A pixman image's memory, read once before its rows are shared out over the worker pool, and pixman
// images of their own over parts of it.
#pragma once

#include <pixman.h>

#include <cstddef>
#include <cstdint>

#include "raster_view.h"

namespace vcplatform {

struct ImageMemory {
    explicit ImageMemory(pixman_image_t* image)
        : format(pixman_image_get_format(image)),
          width(pixman_image_get_width(image)),
          height(pixman_image_get_height(image)),
          stride(pixman_image_get_stride(image)),
          top_row(reinterpret_cast<std::uint8_t*>(pixman_image_get_data(image))) {}
    pixman_format_code_t format;
    int width, height, stride;
    std::uint8_t* top_row;
    std::uint8_t* row(int y) const { return top_row + static_cast<std::ptrdiff_t>(y) * stride; }
    int bytes_per_pixel() const { return PIXMAN_FORMAT_BPP(format) / 8; }

    // A pixman image of its own over rows [top, bottom): every band composites into an image no other
    // thread touches, since pixman works out an image's state when it first composites with it.
    PixmanImage rows(int top, int bottom) const { return window(0, top, width, bottom - top); }

    // The same over the columns [left, left + columns) of rows [top, top + count); left is a multiple of 4,
    // so that the window's first pixel lies on a 4-byte boundary as pixman needs.
    PixmanImage window(int left, int top, int columns, int count) const {
        return PixmanImage(pixman_image_create_bits(
            format, columns, count,
            reinterpret_cast<uint32_t*>(row(top) + static_cast<std::ptrdiff_t>(left) * bytes_per_pixel()), stride));
    }
};

}  // namespace vcplatform
