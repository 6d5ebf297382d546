// A save's encoder parameters read into the settings an encoder takes.
#pragma once

#include "../../codecs/format_table.h"
#include "vcplatform/gdiplus.h"

namespace vcplatform {

// Reads the parameters an encoder takes (EncoderTakes) into settings and passes over the others, as GDI+
// does. InvalidParameter for a list or a value GDI+ documents no meaning for: a parameter taken that has
// no value or values of another type than Long, a quality above 100, a compression other than LZW, CCITT3,
// CCITT4, Rle and None, a colour depth other than 1, 4, 8, 24 and 32.
Gdiplus::Status read_encoder_parameters(const Gdiplus::EncoderParameters* parameters, unsigned takes,
                                        EncodeSettings& settings);

// The EncoderSaveFlag value among the parameters, or -1 when there is none.
long save_flag(const Gdiplus::EncoderParameters* parameters);

}  // namespace vcplatform
