// The PNG unfilters and row widening of the chosen instruction set against the portable ones, on rows of random
// bytes of every length up to a few registers' worth, and against their definitions byte by byte. The portable forms
// are compiled here under a namespace of their own, beside the chosen ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "vcplatform/gdiplus.h"

// Two builds of the same functions are made to live side by side: while this macro is defined, the
// portable header's namespace is renamed, and after the #undef the chosen header takes the real
// name. Chosen and Portable then wrap both sets under equal names, so one template can run either.
// The tests hold their output against plain byte loops. The order of the define, the two includes
// and the #undef must stay as it is, or the two sets would share one namespace.
#define png_unfilter png_unfilter_portable
namespace vcplatform::codecs::png_unfilter {
// The macro is already in force, so this constant lands in the portable namespace, ahead of the
// header included next.
constexpr std::size_t pixel_bytes = 3;
}
#include "codecs/png/png_unfilter_scalar.h"
#undef png_unfilter

#include "codecs/png/png_unfilter.h"

namespace {

namespace chosen = vcplatform::codecs::png_unfilter;
namespace portable = vcplatform::codecs::png_unfilter_portable;
using Bytes = std::vector<BYTE>;

// The filters as PNG defines them, a byte at a time.
Bytes defined_unfilter(int filter, const Bytes& in, const Bytes& prev) {
    Bytes out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        // The left neighbour comes from out, since undoing a filter needs bytes already restored.
        // This makes the loop strictly left to right; prev must be at least as long as in.
        const int a = i >= 3 ? out[i - 3] : 0, b = prev[i], c = i >= 3 ? prev[i - 3] : 0;
        int predicted = 0;
        if (filter == 1) predicted = a;
        if (filter == 2) predicted = b;
        if (filter == 3) predicted = (a + b) / 2;
        if (filter == 4) {
            // The distances are taken in int, because a + b - c can run from -255 to 510.
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        // The cast wraps the sum at 256: 200 with a prediction of 100 gives 44.
        out[i] = static_cast<BYTE>(in[i] + predicted);
    }
    return out;
}

// Forms supplies the four functions. The output starts as 0xAB, so a byte that a form fails to
// write stands out unless 0xAB happens to be the right answer. Any filter number other than 1 to 3
// runs Paeth.
template <class Forms>
Bytes unfiltered(int filter, const Bytes& in, const Bytes& prev) {
    Bytes out(in.size(), 0xAB);
    switch (filter) {
        case 1:
            Forms::sub(in.data(), out.data(), in.size());
            break;
        case 2:
            Forms::up(in.data(), prev.data(), out.data(), in.size());
            break;
        case 3:
            Forms::average(in.data(), prev.data(), out.data(), in.size());
            break;
        default:
            Forms::paeth(in.data(), prev.data(), out.data(), in.size());
            break;
    }
    return out;
}

// A type rather than a set of function pointers, so that it can be passed as the template argument
// of unfiltered.
struct Chosen {
    static void sub(const BYTE* in, BYTE* out, std::size_t n) { chosen::unfilter_sub(in, out, n); }
    static void up(const BYTE* in, const BYTE* prev, BYTE* out, std::size_t n) {
        chosen::unfilter_up(in, prev, out, n);
    }
    static void average(const BYTE* in, const BYTE* prev, BYTE* out, std::size_t n) {
        chosen::unfilter_average(in, prev, out, n);
    }
    static void paeth(const BYTE* in, const BYTE* prev, BYTE* out, std::size_t n) {
        chosen::unfilter_paeth(in, prev, out, n);
    }
};

struct Portable {
    static void sub(const BYTE* in, BYTE* out, std::size_t n) { portable::unfilter_sub(in, out, n); }
    static void up(const BYTE* in, const BYTE* prev, BYTE* out, std::size_t n) {
        portable::unfilter_up(in, prev, out, n);
    }
    static void average(const BYTE* in, const BYTE* prev, BYTE* out, std::size_t n) {
        portable::unfilter_average(in, prev, out, n);
    }
    static void paeth(const BYTE* in, const BYTE* prev, BYTE* out, std::size_t n) {
        portable::unfilter_paeth(in, prev, out, n);
    }
};

TEST(PngUnfilter, EveryFormWritesTheFiltersBytesAtEveryRowLength) {
    // The fixed seed gives the same rows on each run, so a failure can be repeated.
    std::mt19937 random(7);
    // Going up a pixel at a time to 120 bytes leaves tails of differing length after any block a
    // form handles at once.
    for (std::size_t pixels = 1; pixels <= 40; ++pixels) {
        const std::size_t bytes = 3 * pixels;
        Bytes in(bytes), prev(bytes);
        for (int round = 0; round < 20; ++round) {
            for (BYTE& b : in) b = static_cast<BYTE>(random());
            // Now and then all high, so that every byte's sum carries out of it.
            for (BYTE& b : prev) b = round % 5 == 0 ? 0xFF : static_cast<BYTE>(random());
            // With prev at 0xFF, an input byte of at least 0x80 makes the Up sum at least 0x17F. A
            // form that adds several bytes in one word must keep that carry out of the
            // neighbouring byte.
            if (round % 5 == 0)
                for (BYTE& b : in) b |= 0x80;
            // Filter 0 is left out, as it predicts nothing and there is no function for it here.
            for (int filter = 1; filter <= 4; ++filter) {
                SCOPED_TRACE(testing::Message() << "filter " << filter << ", " << pixels << " pixels");
                const Bytes expected = defined_unfilter(filter, in, prev);
                EXPECT_EQ(unfiltered<Chosen>(filter, in, prev), expected);
                EXPECT_EQ(unfiltered<Portable>(filter, in, prev), expected);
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
        // Red and blue change places and a full fourth byte is added: 1, 2, 3 becomes 3, 2, 1,
        // 255.
        for (std::size_t x = 0; x < width; ++x) {
            expected[4 * x] = rgb[3 * x + 2];
            expected[4 * x + 1] = rgb[3 * x + 1];
            expected[4 * x + 2] = rgb[3 * x];
            expected[4 * x + 3] = 255;
        }
        Bytes chosen_bgrx(4 * width, 0xAB), portable_bgrx(4 * width, 0xAB);
        // The last argument counts pixels here, whereas the unfilters take a count of bytes.
        chosen::widen_row(rgb.data(), chosen_bgrx.data(), width);
        portable::widen_row(rgb.data(), portable_bgrx.data(), width);
        EXPECT_EQ(chosen_bgrx, expected);
        EXPECT_EQ(portable_bgrx, expected);
    }
}

}  // namespace
