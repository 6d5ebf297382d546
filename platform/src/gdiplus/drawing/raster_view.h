// Pixels in memory seen as pixman images: a surface's target to draw into, and a bitmap to draw from.
// Both work in place wherever pixman reads the memory's format directly; otherwise they work on a
// premultiplied copy (the target writes the part it changed back when it closes).
#pragma once

#include <pixman.h>

#include <memory>

#include "../bitmaps/bitmap_object.h"
#include "graphics_object.h"

namespace vcplatform {

struct PixmanImageRelease {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanImageRelease>;

// A box of pixels, right and bottom exclusive.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

class DrawTarget {
public:
    DrawTarget() = default;
    ~DrawTarget();
    DrawTarget(const DrawTarget&) = delete;
    DrawTarget& operator=(const DrawTarget&) = delete;

    // Resolves what the surface draws into now: the bitmap selected into its device context, or its image.
    Gdiplus::Status open(const GraphicsObject& surface);
    pixman_image_t* image() const { return image_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }
    // Records the pixels a drawing changed, so that a working copy writes exactly those back.
    void touched(const PixelBox& box);

private:
    PixmanImage image_;
    int width_ = 0;
    int height_ = 0;
    BitmapObject* straight_alpha_ = nullptr;  // the bitmap a premultiplied working copy stands for
    PixelStorage copy_;
    PixelBox changed_;
};

class DrawSource {
public:
    Gdiplus::Status open(const BitmapObject& bitmap);
    pixman_image_t* image() const { return image_.get(); }

private:
    PixmanImage image_;
    PixelStorage copy_;
};

}  // namespace vcplatform
