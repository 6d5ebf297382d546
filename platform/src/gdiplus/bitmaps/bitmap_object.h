// The stand-in's bitmap: what GpBitmap handles point to. A picture of the raster layer, known by its handle.
#pragma once

#include <memory>

#include "../../raster/picture.h"
#include "../raster_translation.h"
#include "vcplatform/gdiplus.h"

namespace vcplatform {

// A save of many frames that a bitmap holds open between its calls (gdiplus/saving/multi_frame_save.h).
class FrameSaveSession {
public:
    virtual ~FrameSaveSession() = default;
};

class BitmapObject final : public Gdiplus::GpBitmap, public Picture {
public:
    BitmapObject();
    ~BitmapObject();
    BitmapObject(const BitmapObject&) = delete;
    BitmapObject& operator=(const BitmapObject&) = delete;

    // The file of many frames this bitmap was saved as the first of, until it is flushed.
    std::unique_ptr<FrameSaveSession> multi_frame_save;
};

// Answers the bitmap behind a handle, or null when the handle is not a live bitmap of the stand-in.
BitmapObject* as_bitmap(Gdiplus::GpImage* image);
BitmapObject* as_bitmap(Gdiplus::GpBitmap* bitmap);

// The bitmap behind a handle with its pixels settled: null with status InvalidParameter for a handle that
// is not a live bitmap, null with the failure when they can't be settled.
BitmapObject* as_settled_bitmap(Gdiplus::GpImage* image, Gdiplus::Status& status);

}  // namespace vcplatform
