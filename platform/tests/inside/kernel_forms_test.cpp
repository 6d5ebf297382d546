// Every stand-in kernel with more than one form gives the portable form's bytes at every level of the
// instruction-set chain this processor runs: one row a kernel, each run on the same random inputs at the level
// under test and at the portable level, over lengths that leave every kind of tail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "codecs/png/png_unfilter.h"
#include "gdiplus/scaling/bilinear_24_passes.h"
#include "gdiplus/scaling/prefiltered_passes.h"
#include "raster/picture.h"
#include "raster/turn_pixels.h"

namespace {

using namespace vcplatform;
using Bytes = std::vector<BYTE>;

// Adds the values' bytes as they lie in memory. Both sides of a comparison come from the same
// machine, so byte order does not matter.
template <class T>
void append(Bytes& out, const std::vector<T>& values) {
    const auto* bytes = reinterpret_cast<const BYTE*>(values.data());
    out.insert(out.end(), bytes, bytes + values.size() * sizeof(T));
}

// The limit itself is never drawn: the default of 256 gives 0 to 255, the full range of a byte.
template <class T>
std::vector<T> random_values(std::size_t count, std::mt19937& random, unsigned limit = 256) {
    std::vector<T> values(count);
    for (T& v : values) v = static_cast<T>(random() % limit);
    return values;
}

Bytes bilinear_vertical(InstructionSet level, std::mt19937& random) {
    Bytes out;
    // Lengths just below, at and just above 16 and 32 bytes leave a tail of one byte, a nearly
    // full one, or none.
    for (std::size_t bytes : {1u, 15u, 16u, 17u, 31u, 32u, 33u, 95u, 1000u}) {
        const auto upper = random_values<std::uint8_t>(bytes, random),
                   lower = random_values<std::uint8_t>(bytes, random);
        // 0 to 128 inclusive, so both ends of the blend can come up.
        const int weight = static_cast<int>(random() % 129);
        std::vector<std::uint16_t> words(bytes);
        bilinear::pass_forms.at(level).vertical(upper.data(), lower.data(), weight, bytes, words.data());
        append(out, words);
    }
    return out;
}

Bytes bilinear_horizontal(InstructionSet level, std::mt19937& random) {
    Bytes out;
    for (int count : {1, 2, 3, 4, 5, 7, 8, 9, 33}) {
        // Offsets go up to 3 * count, so 16 words remain from the furthest one. With a count of 33
        // there are 115 words, and the largest offset, 99, leaves words 99 to 114.
        const std::size_t columns = 3 * static_cast<std::size_t>(count) + 16;
        // The largest word is 255 * 128 = 32640, a full byte at full weight, which still fits a
        // signed 16-bit lane.
        const auto words = random_values<std::uint16_t>(columns, random, 255 * 128 + 1);
        std::vector<std::uint32_t> offsets, weights;
        for (int i = 0; i < count; ++i) {
            offsets.push_back(3 * static_cast<std::uint32_t>(random() % static_cast<unsigned>(count + 1)));
            const std::uint32_t right = random() % 129;
            // The shift binds tighter than the or: the left weight sits in the low half and the
            // right one in the high half. A right weight of 40 gives 88 | 40 << 16, which is
            // 0x00280058.
            weights.push_back((128 - right) | right << 16);
        }
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(count));
        bilinear::pass_forms.at(level).horizontal(words.data(), offsets.data(), weights.data(), count, pixels.data());
        append(out, pixels);
    }
    return out;
}

// Whole weights of `count` taps, none negative, adding up to 1 << 14.
std::vector<std::int16_t> prefilter_weights(int count, std::mt19937& random) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(count));
    int sum = 0;
    // No draw exceeds 16384 / count, so the sum cannot pass 16384 and the remainder added to the
    // first weight is never negative. For three taps, draws of 5000, 4000 and 1000 add up to
    // 10000, and the first weight becomes 11384.
    for (auto& w : out) sum += w = static_cast<std::int16_t>(random() % (16384 / count + 1));
    out[0] = static_cast<std::int16_t>(out[0] + 16384 - sum);
    return out;
}

Bytes prefiltered_vertical(InstructionSet level, std::mt19937& random) {
    Bytes out;
    for (int count : {1, 2, 3, 7, 12}) {
        for (std::size_t length : {1u, 16u, 33u, 95u}) {
            std::vector<std::vector<std::uint8_t>> rows;
            std::vector<const std::uint8_t*> pointers;
            for (int j = 0; j < count; ++j) rows.push_back(random_values<std::uint8_t>(length, random));
            for (const auto& row : rows) pointers.push_back(row.data());
            const auto weights = prefilter_weights(count, random);
            std::vector<std::int16_t> words(length);
            prefiltered::pass_forms.at(level).vertical(pointers.data(), weights.data(), count, 0, length, words.data());
            append(out, words);
        }
    }
    return out;
}

Bytes prefiltered_horizontal(InstructionSet level, std::mt19937& random) {
    Bytes out;
    for (int channels : {3, 4}) {
        for (int taps : {2, 4, 10}) {
            for (int count : {1, 4, 5, 17}) {
                // Leaves two columns beyond the furthest tap. With 4 taps and a count of 5 there
                // are 21 columns; a first column is at most 15, its last tap is column 18, and 19
                // and 20 stay spare.
                const int columns = taps + count * 3 + 2;
                const auto words =
                    random_values<std::int16_t>(static_cast<std::size_t>(columns) * channels, random, 255 * 128 + 1);
                std::vector<int> first;
                std::vector<std::uint32_t> pairs, lanes;
                for (int i = 0; i < count; ++i) {
                    first.push_back(static_cast<int>(random() % static_cast<unsigned>(columns - taps - 1)));
                    const auto w = prefilter_weights(taps, random);
                    // Two neighbouring weights share a 32-bit word, the earlier one in the low
                    // half. The tap counts are all even, so no weight is left over.
                    for (int p = 0; p < taps / 2; ++p)
                        pairs.push_back(static_cast<std::uint16_t>(w[2 * p]) |
                                        static_cast<std::uint32_t>(static_cast<std::uint16_t>(w[2 * p + 1])) << 16);
                }
                // Lays the weight pairs out for two output pixels at a time: four copies of the
                // even pixel's pair, then four of the odd one's. With 4 taps, q = 1 and p = 1 give
                // pairs[5] four times and pairs[7] four times. An odd last pixel gets no lanes,
                // and a count of 1 leaves the list empty.
                for (int q = 0; q < count / 2; ++q)
                    for (int p = 0; p < taps / 2; ++p)
                        for (int k = 0; k < 8; ++k) lanes.push_back(pairs[std::size_t(2 * q + k / 4) * (taps / 2) + p]);
                std::vector<std::uint32_t> pixels(static_cast<std::size_t>(count));
                prefiltered::pass_forms.at(level).horizontal(words.data(), channels, first.data(), pairs.data(),
                                                             lanes.data(), taps, count, pixels.data());
                append(out, pixels);
            }
        }
    }
    return out;
}

Bytes png_rows(InstructionSet level, std::mt19937& random) {
    const codecs::png_unfilter::Forms& forms = codecs::png_unfilter::unfilter_forms.at(level);
    Bytes out;
    for (std::size_t pixels : {1u, 4u, 5u, 6u, 11u, 40u}) {
        const std::size_t bytes = 3 * pixels;
        const auto in = random_values<BYTE>(bytes, random), prev = random_values<BYTE>(bytes, random);
        for (int filter = 1; filter <= 4; ++filter) {
            // A filler that shows gaps: a byte that one form writes and another skips stays 0xAB
            // in only one of the results.
            Bytes row(bytes, 0xAB);
            if (filter == 1) forms.sub(in.data(), row.data(), bytes);
            if (filter == 2) forms.up(in.data(), prev.data(), row.data(), bytes);
            if (filter == 3) forms.average(in.data(), prev.data(), row.data(), bytes);
            if (filter == 4) forms.paeth(in.data(), prev.data(), row.data(), bytes);
            append(out, row);
        }
        Bytes wide(4 * pixels, 0xAB);
        forms.widen(in.data(), wide.data(), pixels);
        append(out, wide);
    }
    return out;
}

// Every turn of pictures of every byte-aligned size, into rows aligned as streaming wants them and not.
Bytes turns(InstructionSet level, std::mt19937& random) {
    Bytes out;
    for (const PixelFormat format : {format_8bpp_indexed, format_16bpp_rgb565, format_24bpp_rgb, format_32bpp_argb,
                                     format_48bpp_rgb, format_64bpp_argb}) {
        for (const UINT side : {21u, 32u}) {
            Picture source;
            EXPECT_EQ(source.allocate(side + 5, side, format), Outcome::ok);
            for (UINT y = 0; y < source.height; ++y)
                for (std::size_t k = 0; k < std::size_t(source.width) * source.bits_per_pixel() / 8; ++k)
                    source.row(y)[k] = static_cast<BYTE>(random());
            // The stride is rounded up to a multiple of 64: a 24-bit row of 26 pixels takes 78
            // bytes and gets 128. A turned row has only `side` pixels, so it fits as well.
            const std::size_t stride = (std::size_t(side + 5) * source.bits_per_pixel() / 8 + 63) / 64 * 64;
            // Not rounded: 104 or 148 bytes, neither a multiple of 16, so rows of this width do
            // not all start aligned.
            const std::size_t wide = std::size_t(side + 5) * 4;
            // Room for side + 5 rows, the greater of the two heights a turn can give, at the wider
            // stride. The total is rounded because aligned_alloc wants a size that is a multiple
            // of its alignment.
            const std::size_t bytes = (std::max(stride, wide) * (side + 5) + 63) / 64 * 64;
            for (int type = 0; type < 8; ++type) {
                void* memory = std::aligned_alloc(64, bytes);
                Bytes target(bytes);
                // Fresh memory holds indeterminate bytes, and the whole buffer is compared,
                // padding included. Zeroing it makes the padding equal unless a kernel writes
                // there.
                std::memset(memory, 0, bytes);
                turn_pixels(source, static_cast<Turn>(type), static_cast<BYTE*>(memory), stride, level);
                std::memcpy(target.data(), memory, bytes);
                append(out, target);
                if (format == format_24bpp_rgb) {
                    std::memset(memory, 0, bytes);
                    turn_rgb24_into_rgb32(source, static_cast<Turn>(type), static_cast<BYTE*>(memory),
                                          static_cast<std::ptrdiff_t>(wide), level);
                    std::memcpy(target.data(), memory, bytes);
                    append(out, target);
                }
                std::free(memory);
            }
        }
    }
    return out;
}

struct KernelFamily {
    const char* name;
    // What a run draws from the generator must not depend on the level, or the two results would
    // come from different inputs.
    Bytes (*run)(InstructionSet level, std::mt19937& random);
};

const KernelFamily families[] = {
    {"bilinear vertical pass", bilinear_vertical},
    {"bilinear horizontal pass", bilinear_horizontal},
    {"prefiltered vertical pass", prefiltered_vertical},
    {"prefiltered horizontal pass", prefiltered_horizontal},
    {"PNG unfilters and widening", png_rows},
    {"turn kernels", turns},
};

TEST(KernelForms, EveryFormOfEveryKernelGivesThePortableBytes) {
    for (const KernelFamily& family : families) {
        std::mt19937 portable_random(17);
        const Bytes portable = family.run(InstructionSet::portable, portable_random);
        // Two empty results would compare equal and prove nothing.
        ASSERT_FALSE(portable.empty()) << family.name;
        for (const InstructionSet level : {InstructionSet::sse2, InstructionSet::avx2}) {
            // A level above the processor's own is skipped, since its instructions could not run
            // here.
            if (level > processor_instruction_set()) continue;
            // A fresh generator with the portable run's seed repeats its inputs exactly; one
            // carried over would draw others.
            std::mt19937 random(17);
            EXPECT_TRUE(family.run(level, random) == portable) << family.name << " at " << instruction_set_name(level);
        }
    }
}

}  // namespace
