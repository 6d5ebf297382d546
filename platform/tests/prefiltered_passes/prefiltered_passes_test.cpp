// The passes of prefiltered scaling give the same words and pixels in every form this machine runs:
// scalar, SSE2 and AVX2, over row counts, lengths and offsets that leave every kind of tail.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "gdiplus/scaling/prefiltered_passes.h"

namespace {

using namespace vcplatform::prefiltered;

// Whole weights of `count` taps, none negative, adding up to 1 << 14.
std::vector<std::int16_t> weights(int count, std::mt19937& random) {
    std::vector<int> raw(static_cast<std::size_t>(count));
    int total = 0;
    for (int& w : raw) total += w = static_cast<int>(random() % 1000);
    // Every draw can come out zero, and the division below would then be by zero, so the first tap
    // gets the whole weight.
    if (total == 0) raw[0] = total = 1;
    std::vector<std::int16_t> out(static_cast<std::size_t>(count));
    int sum = 0;
    for (int j = 0; j < count; ++j)
        sum += out[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(raw[j] * 16384 / total);
    // Integer division rounds down, so the shares can fall short of 16384 and the first tap takes
    // the rest. Raw values 1, 1, 1 give 5461 each, 16383 together, and out[0] becomes 5462.
    out[0] = static_cast<std::int16_t>(out[0] + 16384 - sum);
    return out;
}

std::vector<VerticalPass> vertical_forms() {
    std::vector<VerticalPass> forms{vertical_scalar};
#if defined(__SSE2__)
    forms.push_back(vertical_sse2);
    // A build with SSE2 may run on a processor without AVX2, where this form would stop on an
    // illegal instruction, so the processor is asked at run time.
    if (__builtin_cpu_supports("avx2")) forms.push_back(vertical_avx2);
#endif
    return forms;
}

std::vector<HorizontalPass> horizontal_forms() {
    // The scalar form is left out because the test calls it itself for the expected pixels;
    // without SSE2 the list is empty.
    std::vector<HorizontalPass> forms;
#if defined(__SSE2__)
    forms.push_back(horizontal_sse2);
    if (__builtin_cpu_supports("avx2")) forms.push_back(horizontal_avx2);
#endif
    return forms;
}

TEST(PrefilteredPasses, EveryVerticalFormGivesTheScalarWords) {
    // The fixed seed gives the same rows and weights on every run, so a failure repeats.
    std::mt19937 random(7);
    // Counts run from 1 to 12 one by one, then 41 and 70.
    for (int count = 1; count <= 70; count += (count < 12 ? 1 : 29)) {
        for (std::size_t length : {1u, 15u, 16u, 31u, 32u, 33u, 95u, 1000u}) {
            std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(count),
                                                        std::vector<std::uint8_t>(length + 5));
            std::vector<const std::uint8_t*> pointers;
            for (auto& row : rows) {
                for (auto& b : row) b = static_cast<std::uint8_t>(random());
                pointers.push_back(row.data());
            }
            // The extremes too: every row at 255 under one full weight.
            if (count == 1) std::fill(rows[0].begin(), rows[0].end(), std::uint8_t(255));
            const std::vector<std::int16_t> w = weights(count, random);
            for (std::size_t begin : {std::size_t(0), std::size_t(3)}) {
                if (begin >= length) continue;
                // The buffers are five words longer than the length, start at -1 and are compared
                // whole, so a form that writes words the scalar pass leaves alone fails too.
                std::vector<std::int16_t> expected(length + 5, -1);
                vertical_scalar(pointers.data(), w.data(), count, begin, length, expected.data());
                for (VerticalPass form : vertical_forms()) {
                    std::vector<std::int16_t> got(length + 5, -1);
                    form(pointers.data(), w.data(), count, begin, length, got.data());
                    EXPECT_EQ(got, expected) << count << " rows, " << length << " bytes from " << begin;
                }
            }
        }
    }
}

TEST(PrefilteredPasses, EveryHorizontalFormGivesTheScalarPixels) {
#if defined(__SSE2__)
    std::mt19937 random(11);
    for (int channels : {3, 4}) {
        for (int taps : {2, 4, 8, 10, 40}) {
            for (int count : {1, 3, 4, 5, 8, 17}) {
                // Two pixels more than the taps reach: the SIMD forms load a little past a pixel's last tap.
                const int columns = taps + count * 3 + 2;
                std::vector<std::int16_t> words(static_cast<std::size_t>(columns) * channels);
                for (auto& v : words) v = static_cast<std::int16_t>(random() % (255 * 128 + 1));
                std::vector<int> first;
                std::vector<std::uint32_t> pairs;
                for (int i = 0; i < count; ++i) {
                    // The remainder is at most count * 3, so the last tap lies no further than
                    // column taps + count * 3 - 1 and two columns stay free after it.
                    first.push_back(static_cast<int>(random() % static_cast<unsigned>(columns - taps - 1)));
                    const std::vector<std::int16_t> w = weights(taps, random);
                    // Two neighbouring weights share one word, the earlier in the low half: 1 and
                    // 2 become 0x00020001.
                    for (int p = 0; p < taps / 2; ++p)
                        pairs.push_back(static_cast<std::uint16_t>(w[2 * p]) |
                                        static_cast<std::uint32_t>(static_cast<std::uint16_t>(w[2 * p + 1])) << 16);
                }
                std::vector<std::uint32_t> lanes;
                // Each couple of pixels gets eight words per pair of taps: four copies of the
                // first pixel's weights, then four of the second's. With 4 taps, q = 1 and p = 0
                // these are pairs[4] and pairs[6]. count / 2 rounds down, so an odd last pixel has
                // no lanes, and a single pixel leaves the vector empty.
                for (int q = 0; q < count / 2; ++q)
                    for (int p = 0; p < taps / 2; ++p)
                        for (int k = 0; k < 8; ++k) lanes.push_back(pairs[std::size_t(2 * q + k / 4) * (taps / 2) + p]);
                std::vector<std::uint32_t> expected(static_cast<std::size_t>(count));
                horizontal_scalar(words.data(), channels, first.data(), pairs.data(), lanes.data(), taps, count,
                                  expected.data());
                for (HorizontalPass form : horizontal_forms()) {
                    std::vector<std::uint32_t> got(expected.size());
                    form(words.data(), channels, first.data(), pairs.data(), lanes.data(), taps, count, got.data());
                    EXPECT_EQ(got, expected) << channels << " channels, " << taps << " taps, " << count << " pixels";
                }
            }
        }
    }
#else
    GTEST_SKIP() << "no SIMD form on this machine";
#endif
}

}  // namespace
