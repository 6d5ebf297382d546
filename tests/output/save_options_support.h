// What the save-option tests share: pages of each kind a depth choice tells apart, and options made in one
// expression.
#pragma once

#include "output_support.h"

namespace vctest {

inline unsigned busy(LONG x, LONG y) { return (x * 37u & 0xff) << 16 | (y * 59u & 0xff) << 8 | ((x * y + 11u) & 0xff); }
// Black strokes on white, as a text page.
inline unsigned text(LONG x, LONG y) { return (x % 7 == 2 || (y % 5 == 1 && x % 3 != 0)) ? 0x000000u : 0xffffffu; }
// Two colours that are neither black nor white.
inline unsigned two_colours(LONG x, LONG y) { return (x + y) % 3 == 0 ? 0x1040c0u : 0xe0d020u; }
inline unsigned greys(LONG x, LONG y) { return ((x * 13 + y * 7) & 0xff) * 0x010101u; }
// 40 colours, not grey.
inline unsigned few_colours(LONG x, LONG y) { return ((x * 3 + y) % 40) * 0x050301u + 0x000080u; }

inline Vellumcrafting::save_options options_of(int quality, Vellumcrafting::save_options::compression_kind compression,
                                               Vellumcrafting::save_options::depth_kind depth) {
    Vellumcrafting::save_options options;
    options.quality = quality;
    options.compression = compression;
    options.depth = depth;
    return options;
}

}  // namespace vctest
