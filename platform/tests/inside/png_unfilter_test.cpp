// The PNG unfilters and row widening of every level of the instruction-set chain this processor runs, on rows of
// random bytes of every length up to a few registers' worth, against their definitions byte by byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "codecs/png/png_unfilter.h"

namespace {

using vcplatform::InstructionSet;
using vcplatform::codecs::png_unfilter::Forms;
using vcplatform::codecs::png_unfilter::unfilter_forms;
using Bytes = std::vector<BYTE>;

// Every level of the instruction-set chain this processor runs, the portable one first.
std::vector<InstructionSet> levels() {
    std::vector<InstructionSet> all;
    for (const InstructionSet level : {InstructionSet::portable, InstructionSet::sse2, InstructionSet::avx2})
        if (level <= vcplatform::processor_instruction_set()) all.push_back(level);
    return all;
}

// The filters as PNG defines them, a byte at a time.
Bytes defined_unfilter(int filter, const Bytes& in, const Bytes& prev) {
    Bytes out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const int a = i >= 3 ? out[i - 3] : 0, b = prev[i], c = i >= 3 ? prev[i - 3] : 0;
        int predicted = 0;
        if (filter == 1) predicted = a;
        if (filter == 2) predicted = b;
        if (filter == 3) predicted = (a + b) / 2;
        if (filter == 4) {
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        out[i] = static_cast<BYTE>(in[i] + predicted);
    }
    return out;
}

Bytes unfiltered(const Forms& forms, int filter, const Bytes& in, const Bytes& prev) {
    Bytes out(in.size(), 0xAB);
    switch (filter) {
        case 1:
            forms.sub(in.data(), out.data(), in.size());
            break;
        case 2:
            forms.up(in.data(), prev.data(), out.data(), in.size());
            break;
        case 3:
            forms.average(in.data(), prev.data(), out.data(), in.size());
            break;
        default:
            forms.paeth(in.data(), prev.data(), out.data(), in.size());
            break;
    }
    return out;
}

TEST(PngUnfilter, EveryFormWritesTheFiltersBytesAtEveryRowLength) {
    std::mt19937 random(7);
    for (std::size_t pixels = 1; pixels <= 40; ++pixels) {
        const std::size_t bytes = 3 * pixels;
        Bytes in(bytes), prev(bytes);
        for (int round = 0; round < 20; ++round) {
            for (BYTE& b : in) b = static_cast<BYTE>(random());
            // Now and then all high, so that every byte's sum carries out of it.
            for (BYTE& b : prev) b = round % 5 == 0 ? 0xFF : static_cast<BYTE>(random());
            if (round % 5 == 0)
                for (BYTE& b : in) b |= 0x80;
            for (int filter = 1; filter <= 4; ++filter) {
                SCOPED_TRACE(testing::Message() << "filter " << filter << ", " << pixels << " pixels");
                const Bytes expected = defined_unfilter(filter, in, prev);
                for (const InstructionSet level : levels())
                    EXPECT_EQ(unfiltered(unfilter_forms.at(level), filter, in, prev), expected)
                        << vcplatform::instruction_set_name(level);
            }
        }
    }
}

TEST(PngUnfilter, EveryFormWidensRowsOfEveryLength) {
    std::mt19937 random(11);
    for (std::size_t width = 1; width <= 40; ++width) {
        SCOPED_TRACE(width);
        Bytes rgb(3 * width);
        for (BYTE& b : rgb) b = static_cast<BYTE>(random());
        Bytes expected(4 * width);
        for (std::size_t x = 0; x < width; ++x) {
            expected[4 * x] = rgb[3 * x + 2];
            expected[4 * x + 1] = rgb[3 * x + 1];
            expected[4 * x + 2] = rgb[3 * x];
            expected[4 * x + 3] = 255;
        }
        for (const InstructionSet level : levels()) {
            Bytes bgrx(4 * width, 0xAB);
            unfilter_forms.at(level).widen(rgb.data(), bgrx.data(), width);
            EXPECT_EQ(bgrx, expected) << vcplatform::instruction_set_name(level);
        }
    }
}

}  // namespace
