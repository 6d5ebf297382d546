// The GDI+ format description of each output format, by which the encoder is found.
#pragma once

#include "Vellumcraft.h"

namespace Vellumcrafting {

// "BMP", "TIFF", "JPEG" or "PNG"; null for anything that is not one of the four formats.
const WCHAR* format_description(CVellumcraft::save_mode mode);

}  // namespace Vellumcrafting
