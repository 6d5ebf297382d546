// The one pass over a page that tells its smallest exact depth. A run of equal pixels costs one
// comparison each; the questions are asked again only where the colour changes.
#include "page_colours.h"

#include <cstring>

namespace Vellumcrafting {
namespace {

const BYTE white_run[24] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
                            0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
const BYTE black_run[24] = {};

}  // namespace

ColourTable::ColourTable() {
    std::memset(keys_, 0xff, sizeof keys_);
    std::memset(numbers_, 0, sizeof numbers_);
    std::memset(colours_, 0, sizeof colours_);
}

int ColourTable::number(std::uint32_t colour) {
    // Fibonacci hashing spreads nearby colours over the slots.
    UINT slot = static_cast<UINT>((colour * 2654435761u) >> 22) & (slots - 1);
    while (keys_[slot] != empty) {
        if (keys_[slot] == colour) return numbers_[slot];
        slot = (slot + 1) & (slots - 1);
    }
    if (count_ == most) return -1;
    keys_[slot] = colour;
    numbers_[slot] = static_cast<std::uint8_t>(count_);
    colours_[count_] = colour;
    return static_cast<int>(count_++);
}

void read_page_colours(const PageRows& page, UINT colour_limit, bool watch_grey, bool watch_black_and_white,
                       PageColours& colours) {
    bool counting = colour_limit > 0;
    colours.grey = true;
    colours.black_and_white = true;
    colours.over_limit = !counting;
    const UINT width = page.width(), height = page.height();
    std::uint32_t last = 0xffffffffu;  // no pixel has this value
    for (UINT y = 0; y < height; ++y) {
        const BYTE* p = page.row(y);
        for (UINT x = 0; x < width; ++x, p += 3) {
            // Runs of white or black, most of a text page, go eight pixels at a time.
            if ((last == 0xffffffu || last == 0) && x + 8 <= width &&
                std::memcmp(p, last ? white_run : black_run, sizeof white_run) == 0) {
                x += 7;
                p += 21;
                continue;
            }
            const std::uint32_t colour = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
            if (colour == last) continue;
            last = colour;
            if (colours.grey && (p[0] != p[1] || p[1] != p[2])) {
                colours.grey = false;
                colours.black_and_white = false;
            } else if (colours.black_and_white && colour != 0 && colour != 0xffffffu) {
                colours.black_and_white = false;
            }
            if (counting) {
                const int number = colours.table.number(colour);
                if (number < 0 || colours.table.count() > colour_limit) {
                    counting = false;
                    colours.over_limit = true;
                }
            }
            const bool grey_open = watch_grey && colours.grey;
            const bool black_and_white_open = watch_black_and_white && colours.black_and_white;
            if (!counting && !grey_open && !black_and_white_open) return;
        }
    }
}

}  // namespace Vellumcrafting
