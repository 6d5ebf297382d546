// The built-in codecs as GDI+ lists them (GdipGetImageEncoders, GdipGetImageDecoders), read from the format
// table, and the format an encoder's class identifier names.
#pragma once

#include "../../codecs/format_table.h"
#include "vcplatform/gdiplus.h"

namespace vcplatform {

// The format whose built-in encoder has this class identifier; null for any other (a format read only,
// or none).
const codecs::FileFormat* encoder_format(const CLSID& clsid);

}  // namespace vcplatform
