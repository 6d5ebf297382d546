// The stand-in's drawing surface: what GpGraphics handles point to. A surface draws either into the
// bitmap selected into a device context at the time of each draw, or into an image.
#pragma once

#include "../bitmaps/bitmap_object.h"
#include "vcplatform/gdi.h"

namespace vcplatform {

class GraphicsObject final : public Gdiplus::GpGraphics {
public:
    HDC device_context = nullptr;
    Gdiplus::GpImage* image = nullptr;
    Gdiplus::REAL dpi_x = 96.0f;
    Gdiplus::REAL dpi_y = 96.0f;
    // The interpolation as set, its quality presets resolved to the mode each stands for; the pixel
    // offset as set. Draws read the interpolation; pixel centres always lie at half-pixel offsets.
    Gdiplus::InterpolationMode interpolation = Gdiplus::InterpolationModeBilinear;
    Gdiplus::PixelOffsetMode pixel_offset = Gdiplus::PixelOffsetModeDefault;

    GraphicsObject();
    ~GraphicsObject();
    GraphicsObject(const GraphicsObject&) = delete;
    GraphicsObject& operator=(const GraphicsObject&) = delete;
};

// Answers the surface behind a handle, or null when the handle is not a live surface of the stand-in.
GraphicsObject* as_graphics(Gdiplus::GpGraphics* graphics);

// Whether drawing into a bitmap of this format is possible (GDI+ refuses indexed and a few other formats).
bool drawable_format(Gdiplus::PixelFormat format);

}  // namespace vcplatform
