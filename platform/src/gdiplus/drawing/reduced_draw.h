// A picture opened for its facts (GdipLoadImageFromFile), its pixels still with its file, drawn at half its
// size or less: decoded reduced while decoding where the format can (a JPEG's DCT scaling by 1/2, 1/4 or
// 1/8, never below the size drawn), to be drawn from as from the whole picture. A thumbnail of a large
// photograph then never decodes the whole of it.
#pragma once

#include <memory>

#include "../bitmaps/bitmap_object.h"

namespace vcplatform {

// The picture decoded reduced for a draw of width x height (either may be negative, mirroring), with any
// pending turn carried out; null where it can't be: draw the picture as it is.
std::unique_ptr<BitmapObject> reduced_for_draw(Gdiplus::GpImage* image, INT width, INT height);

}  // namespace vcplatform
