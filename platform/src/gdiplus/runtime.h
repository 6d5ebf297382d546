// Whether GDI+ is started. Every flat call of the stand-in asks first.
#pragma once

#include "vcplatform/gdiplus.h"

namespace vcplatform {

bool gdiplus_running();

}  // namespace vcplatform

// Answers GdiplusNotInitialized from the calling flat function while GDI+ is not started.
#define VCPLATFORM_REQUIRE_GDIPLUS()                                                 \
    do {                                                                             \
        if (!::vcplatform::gdiplus_running()) return Gdiplus::GdiplusNotInitialized; \
    } while (0)
