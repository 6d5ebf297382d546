// GetClipBox: the stand-in's DCs are memory DCs with no clipping region, so what a drawing can reach is the
// selected bitmap, the 1 x 1 default one included.
#include "gdi_objects.h"

using vcplatform::as_device_context;
using vcplatform::DeviceContext;

extern "C" {

int WINAPI GetClipBox(HDC dc, LPRECT rect) {
    DeviceContext* context = as_device_context(dc);
    if (!context || !rect) return RGN_ERROR;
    const vcplatform::DibSection* bitmap = context->selected ? context->selected : context->default_bitmap;
    const LONG width = bitmap ? static_cast<LONG>(bitmap->width()) : 1;
    const LONG height = bitmap ? static_cast<LONG>(bitmap->height()) : 1;
    *rect = RECT{0, 0, width, height};
    return SIMPLEREGION;
}

}  // extern "C"
