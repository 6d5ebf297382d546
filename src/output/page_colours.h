// What a page's pixels are made of, as far as a depth choice needs to know: whether every pixel is black
// or white, whether every pixel is grey, and its distinct colours up to a limit. Read in one pass over the
// rows that stops as soon as nothing more could change the answer.
#pragma once

#include <cstdint>

#include "page_encoding.h"

namespace Vellumcrafting {

// Up to 256 distinct 24-bit colours (0x00RRGGBB), numbered in the order they were first met.
class ColourTable {
public:
    static constexpr UINT most = 256;

    ColourTable();
    // The colour's number, adding it when new; -1 when it is new and the table is full.
    int number(std::uint32_t colour);
    UINT count() const { return count_; }
    std::uint32_t colour(UINT number) const { return colours_[number]; }

private:
    static constexpr UINT slots = 1024;  // a quarter full at most, so probes stay short
    static constexpr std::uint32_t empty = 0xffffffffu;
    std::uint32_t keys_[slots];
    std::uint8_t numbers_[slots];
    std::uint32_t colours_[most];
    UINT count_ = 0;
};

struct PageColours {
    bool black_and_white = true;
    bool grey = true;
    // More colours than the limit asked for were met (the table's numbers then mean nothing).
    bool over_limit = false;
    ColourTable table;
};

// Reads the page until every question is settled: colours are counted up to `colour_limit` (at most 256;
// 0 counts none), greyness is followed only while `watch_grey`, and black and white only while
// `watch_black_and_white`. The pass stops at the first pixel after which no watched answer can change.
void read_page_colours(const PageRows& page, UINT colour_limit, bool watch_grey, bool watch_black_and_white,
                       PageColours& colours);

}  // namespace Vellumcrafting
