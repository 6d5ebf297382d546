// The stand-in's solid brush: what GpSolidFill handles point to.
#pragma once

#include "vcplatform/gdiplus.h"

namespace vcplatform {

class SolidFillObject final : public Gdiplus::GpSolidFill {
public:
    Gdiplus::ARGB colour = 0;

    SolidFillObject();
    ~SolidFillObject();
    SolidFillObject(const SolidFillObject&) = delete;
    SolidFillObject& operator=(const SolidFillObject&) = delete;
};

// Answers the brush behind a handle, or null when the handle is not a live brush of the stand-in.
SolidFillObject* as_solid_fill(Gdiplus::GpBrush* brush);

}  // namespace vcplatform
