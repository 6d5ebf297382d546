// Image attributes and the draw that takes them. The stand-in's draws always read beyond a source's edges
// as its edge pixels: a bilinear sample there equals what WrapModeTileFlipXY (the picture mirrored about
// each edge) gives, so that is the one wrap mode a draw honours. Other wrap modes, source rectangles that
// are not the whole image and units other than pixels answer NotImplemented rather than drawing something
// else.
#include <memory>
#include <new>

#include "../../handle_counts.h"
#include "../../live_handles.h"
#include "../runtime.h"

namespace vcplatform {
namespace {

class ImageAttributesObject final : public Gdiplus::GpImageAttributes {
public:
    // GDI+ starts new attributes clamped: nothing is read beyond the edges.
    Gdiplus::WrapMode wrap = Gdiplus::WrapModeClamp;

    ImageAttributesObject() { live().enter(this); }
    ~ImageAttributesObject() { live().leave(this); }
    ImageAttributesObject(const ImageAttributesObject&) = delete;
    ImageAttributesObject& operator=(const ImageAttributesObject&) = delete;

    static LiveHandles& live() {
        // Never destroyed: objects may be released while the process exits.
        static LiveHandles* instance = new LiveHandles(state::handles().image_attributes);
        return *instance;
    }
};

ImageAttributesObject* as_image_attributes(const Gdiplus::GpImageAttributes* attributes) {
    if (!attributes) return nullptr;
    auto* candidate = const_cast<ImageAttributesObject*>(static_cast<const ImageAttributesObject*>(attributes));
    return ImageAttributesObject::live().contains(candidate) ? candidate : nullptr;
}

}  // namespace
}  // namespace vcplatform

namespace Gdiplus::DllExports {

using vcplatform::as_image_attributes;
using vcplatform::ImageAttributesObject;

GpStatus WINGDIPAPI GdipCreateImageAttributes(GpImageAttributes** attributes) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    if (!attributes) return InvalidParameter;
    *attributes = nullptr;
    auto made = std::unique_ptr<ImageAttributesObject>(new (std::nothrow) ImageAttributesObject());
    if (!made) return OutOfMemory;
    *attributes = made.release();
    return Ok;
}

GpStatus WINGDIPAPI GdipDisposeImageAttributes(GpImageAttributes* attributes) {
    ImageAttributesObject* object = as_image_attributes(attributes);
    if (!object) return InvalidParameter;
    // Released even after shut-down, so that an object outliving GDI+ does not leak.
    delete object;
    return vcplatform::gdiplus_running() ? Ok : GdiplusNotInitialized;
}

GpStatus WINGDIPAPI GdipSetImageAttributesWrapMode(GpImageAttributes* attributes, WrapMode wrap, ARGB, BOOL) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    ImageAttributesObject* object = as_image_attributes(attributes);
    if (!object || wrap < WrapModeTile || wrap > WrapModeClamp) return InvalidParameter;
    object->wrap = wrap;
    return Ok;
}

GpStatus WINGDIPAPI GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx, INT dsty, INT dstwidth,
                                           INT dstheight, INT srcx, INT srcy, INT srcwidth, INT srcheight,
                                           GpUnit srcUnit, GDIPCONST GpImageAttributes* imageAttributes, DrawImageAbort,
                                           VOID*) {
    VCPLATFORM_REQUIRE_GDIPLUS();
    const ImageAttributesObject* attributes = nullptr;
    if (imageAttributes) {
        attributes = as_image_attributes(imageAttributes);
        if (!attributes) return InvalidParameter;
    }
    UINT width = 0, height = 0;
    const Status measured = GdipGetImageWidth(image, &width);
    if (measured != Ok) return measured;
    GdipGetImageHeight(image, &height);
    if (srcUnit != UnitPixel) return NotImplemented;
    if (srcx != 0 || srcy != 0 || srcwidth < 0 || srcheight < 0 || static_cast<UINT>(srcwidth) != width ||
        static_cast<UINT>(srcheight) != height)
        return NotImplemented;
    if (attributes && attributes->wrap != WrapModeTileFlipXY) return NotImplemented;
    return GdipDrawImageRectI(graphics, image, dstx, dsty, dstwidth, dstheight);
}

}  // namespace Gdiplus::DllExports
