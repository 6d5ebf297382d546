// Encoder parameters and indexed bitmaps: the palette calls, what each encoder makes of the parameters it
// takes (and that it passes over the others), refusals that leave no file, and indexed TIFF strips that are
// the same file at any number of threads.
#include <gtest/gtest.h>
#include <vcplatform_seam.h>

#include <cstdio>
#include <string>
#include <vector>

#include "independent_decoder.h"
#include "picture_support.h"

namespace {

using namespace Gdiplus;
using vcptest::codec_clsid;
using vcptest::Picture24;

// Kept as named objects because the save call takes the identifier by address and the refusal
// cases store pointers to it.
const CLSID tiff_encoder = codec_clsid(0x557cf405);
const CLSID png_encoder = codec_clsid(0x557cf406);
const CLSID jpeg_encoder = codec_clsid(0x557cf401);

// Packs three bytes that change from pixel to pixel: busy(2, 3) gives 74, 177 and 17, or 0x4ab111.
unsigned busy(UINT x, UINT y) { return (x * 37u & 0xff) << 16 | (y * 59u & 0xff) << 8 | ((x * y + 11u) & 0xff); }

// An indexed bitmap of 1 or 8 bits over rows of its own, with a palette of the caller's.
class Indexed {
public:
    // The stride is the row's bits rounded up to whole 32-bit words: 8 pixels of 1 bit take (8 +
    // 31) / 32 * 4 = 4 bytes. The bitmap is laid over rows_ without a copy, so the rows are filled
    // first and must neither move nor be freed while it exists.
    Indexed(UINT width, UINT height, UINT bits, const std::vector<ARGB>& palette, BYTE (*index)(UINT x, UINT y))
        : stride_(((width * bits + 31) / 32) * 4), rows_(std::size_t(stride_) * height, 0) {
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x) {
                BYTE* row = rows_.data() + std::size_t(y) * stride_;
                // At 1 bit the leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in
                // byte 1. Zero bits need no write, since the rows start cleared.
                if (bits == 8)
                    row[x] = index(x, y);
                else if (index(x, y) & 1)
                    row[x / 8] = static_cast<BYTE>(row[x / 8] | (0x80u >> (x % 8)));
            }
        DllExports::GdipCreateBitmapFromScan0(
            static_cast<INT>(width), static_cast<INT>(height), static_cast<INT>(stride_),
            bits == 8 ? PixelFormat8bppIndexed : PixelFormat1bppIndexed, rows_.data(), &bitmap_);
        // ColorPalette declares just one entry, so the table is allocated by hand: 8 bytes of
        // header and 4 for each colour, 1032 for 256.
        std::vector<BYTE> table(2 * sizeof(UINT) + palette.size() * sizeof(ARGB));
        auto* colours = reinterpret_cast<ColorPalette*>(table.data());
        // Left at zero on purpose of the test: the palette test reads the grey-scale flag back, so
        // it has to come from the entries.
        colours->Flags = 0;
        colours->Count = static_cast<UINT>(palette.size());
        for (std::size_t i = 0; i < palette.size(); ++i) colours->Entries[i] = palette[i];
        palette_status_ = DllExports::GdipSetImagePalette(bitmap_, colours);
    }
    // Runs before the members are destroyed, so the bitmap goes while its rows still exist.
    ~Indexed() { DllExports::GdipDisposeImage(bitmap_); }
    // A copy would dispose of the same bitmap a second time.
    Indexed(const Indexed&) = delete;
    Indexed& operator=(const Indexed&) = delete;
    GpBitmap* bitmap() const { return bitmap_; }
    Status palette_status() const { return palette_status_; }

private:
    UINT stride_;
    // Declared after stride_, because its initialiser uses the stride and members are initialised
    // in declaration order.
    std::vector<BYTE> rows_;
    GpBitmap* bitmap_ = nullptr;
    Status palette_status_ = GenericError;
};

const std::vector<ARGB> black_white{0xff000000u, 0xffffffffu};
std::vector<ARGB> grey_ramp() {
    std::vector<ARGB> ramp(256);
    // Multiplying by 0x010101 repeats the index in all three colours: 200 is 0xc8 and gives
    // 0xffc8c8c8.
    for (UINT i = 0; i < 256; ++i) ramp[i] = 0xff000000u | i * 0x010101u;
    return ramp;
}
// Index 0 fills the first two of every nine columns and every thirteenth row; the rest is 1. With
// black_white that is black lines on white.
BYTE strokes(UINT x, UINT y) { return (x % 9 < 2 || y % 13 == 0) ? 0 : 1; }
// Wraps at 256: (5, 1) gives 16, and (100, 0) gives 300 - 256 = 44.
BYTE levels(UINT x, UINT y) { return static_cast<BYTE>(x * 3 + y); }

// One Long parameter after another. Copies stay whole: each record is pointed at its value when the list
// is handed out.
struct Parameters {
    // Count and Parameter must stay the first members, in this order, because get() passes the
    // object off as an EncoderParameters, which begins with the same two.
    UINT Count = 0;
    // Mutable so that the const get() can fill in the Value pointers. There is room for three
    // parameters, and add() relies on callers keeping to that.
    mutable EncoderParameter Parameter[3] = {};
    ULONG values[3] = {};
    Parameters() = default;
    // A copy's parameters point at its own values: the original may be a temporary gone by the save.
    Parameters(const Parameters& other) : Count(other.Count) {
        for (UINT i = 0; i < 3; ++i) {
            values[i] = other.values[i];
            Parameter[i] = other.Parameter[i];
            if (i < Count) Parameter[i].Value = &values[i];
        }
    }
    Parameters& operator=(const Parameters&) = delete;
    // Leaves Value null until get() sets it. Returning the object lets calls be chained on a
    // temporary, which has to be copied if it is needed beyond that expression.
    Parameters& add(const GUID& guid, ULONG value) {
        values[Count] = value;
        Parameter[Count] = {guid, 1, EncoderParameterValueTypeLong, nullptr};
        ++Count;
        return *this;
    }
    // The result points into this object, so it is good only while the object lives.
    const EncoderParameters* get() const {
        for (UINT i = 0; i < Count; ++i) Parameter[i].Value = const_cast<ULONG*>(&values[i]);
        return reinterpret_cast<const EncoderParameters*>(this);
    }
};

class EncoderParametersTest : public vcptest::GdiplusRunning {
protected:
    // The thread setting outlives a test, so it is set back to 0 here, where it happens even after
    // a fatal assertion has ended the test early.
    void TearDown() override {
        vcplatform::seam::set_pool_threads(0);
        GdiplusRunning::TearDown();
    }
    // A null list is passed on as null. The widened path is a temporary that lasts until the call
    // has returned.
    Status save(GpBitmap* bitmap, const std::string& name, const CLSID& encoder, const Parameters* parameters) {
        return DllExports::GdipSaveImageToFile(bitmap, vcptest::wide(scratch.path(name)).c_str(), &encoder,
                                               parameters ? parameters->get() : nullptr);
    }
    vcptest::Scratch scratch;
};

TEST_F(EncoderParametersTest, APaletteIsSetWholeAndReadBackWithItsFlags) {
    Indexed page(16, 4, 8, grey_ramp(), levels);
    ASSERT_EQ(page.palette_status(), Ok);
    INT size = 0;
    ASSERT_EQ(DllExports::GdipGetImagePaletteSize(page.bitmap(), &size), Ok);
    EXPECT_EQ(size, INT(2 * sizeof(UINT) + 256 * sizeof(ARGB)));
    std::vector<BYTE> table(static_cast<std::size_t>(size));
    auto* read = reinterpret_cast<ColorPalette*>(table.data());
    EXPECT_EQ(DllExports::GdipGetImagePalette(page.bitmap(), read, size - 1), InvalidParameter);
    ASSERT_EQ(DllExports::GdipGetImagePalette(page.bitmap(), read, size), Ok);
    EXPECT_EQ(read->Count, 256u);
    EXPECT_EQ(read->Flags, UINT(PaletteFlagsGrayScale));
    EXPECT_EQ(read->Entries[200], 0xffc8c8c8u);
    ARGB pixel = 0;
    ASSERT_EQ(DllExports::GdipBitmapGetPixel(page.bitmap(), 5, 1, &pixel), Ok);
    EXPECT_EQ(pixel, 0xff101010u);  // index 16 through the palette
    // An empty table, or one of more than 256 entries, is refused and the old one stays.
    ColorPalette empty{0, 0, {0}};
    EXPECT_EQ(DllExports::GdipSetImagePalette(page.bitmap(), &empty), InvalidParameter);
    EXPECT_EQ(DllExports::GdipSetImagePalette(page.bitmap(), nullptr), InvalidParameter);
    // Has real storage for all 257 entries, so the refusal rests on Count and not on a short
    // table.
    std::vector<BYTE> large(2 * sizeof(UINT) + 257 * sizeof(ARGB), 0);
    reinterpret_cast<ColorPalette*>(large.data())->Count = 257;
    EXPECT_EQ(DllExports::GdipSetImagePalette(page.bitmap(), reinterpret_cast<ColorPalette*>(large.data())),
              InvalidParameter);
    ASSERT_EQ(DllExports::GdipGetImagePalette(page.bitmap(), read, size), Ok);
    EXPECT_EQ(read->Count, 256u);
}

TEST_F(EncoderParametersTest, ValuesWithNoMeaningAndDepthsNotCarriedOutAreRefusedBeforeAnyFile) {
    Picture24 rgb(8, 8, busy);
    // Red and blue: one bit deep as CCITT needs, but not black and white.
    Indexed two(8, 8, 1, {0xffff0000u, 0xff0000ffu}, strokes);
    struct Case {
        GpBitmap* bitmap;
        const CLSID* encoder;
        Parameters parameters;
        // Tells two refusals apart: 7 is no colour depth at all and is invalid, while 8 is a real
        // one that is not carried out for this picture.
        Status status;
    } cases[] = {
        {rgb.bitmap(), &jpeg_encoder, Parameters().add(EncoderQuality, 101), InvalidParameter},
        {rgb.bitmap(), &tiff_encoder, Parameters().add(EncoderCompression, EncoderValueCompressionCCITT4),
         InvalidParameter},
        {rgb.bitmap(), &tiff_encoder, Parameters().add(EncoderCompression, EncoderValueRenderProgressive),
         InvalidParameter},
        {rgb.bitmap(), &tiff_encoder, Parameters().add(EncoderColorDepth, 7), InvalidParameter},
        {rgb.bitmap(), &tiff_encoder, Parameters().add(EncoderColorDepth, 8), NotImplemented},
        // CCITT codes black and white, not a palette of two colours.
        {two.bitmap(), &tiff_encoder, Parameters().add(EncoderCompression, EncoderValueCompressionRle),
         InvalidParameter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters.values[0]);
        EXPECT_EQ(save(c.bitmap, "refused", *c.encoder, &c.parameters), c.status);
        // All cases share one name, so a file left by one would also fail those after it.
        EXPECT_FALSE(std::filesystem::exists(scratch.path("refused")));
    }
    // Parameters an encoder does not take are passed over, as GDI+ passes them over.
    EXPECT_EQ(save(rgb.bitmap(), "page.png", png_encoder, &Parameters().add(EncoderQuality, 5)), Ok);
    EXPECT_EQ(save(rgb.bitmap(), "page.jpg", jpeg_encoder, &Parameters().add(EncoderCompression, 99)), Ok);
}

TEST_F(EncoderParametersTest, IndexedTiffStripsAreTheSameFileAtAnyThreadsAndReadBack) {
    // Large enough for the strips of each to be split over threads.
    Indexed bilevel(4096, 2048, 1, black_white, strokes);
    // Both pages hold 1 MiB of rows: 512 * 2048 bytes for the bilevel one, 1024 * 1024 here.
    Indexed grey(1024, 1024, 8, grey_ramp(), levels);
    const struct {
        const Indexed* page;
        ULONG compression;
    } cases[] = {
        {&bilevel, EncoderValueCompressionCCITT4}, {&bilevel, EncoderValueCompressionCCITT3},
        {&bilevel, EncoderValueCompressionRle},    {&bilevel, EncoderValueCompressionLZW},
        {&grey, EncoderValueCompressionLZW},       {&grey, EncoderValueCompressionNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.compression);
        // A named copy serves both saves, so that only the number of threads differs between them.
        const Parameters parameters = Parameters().add(EncoderCompression, c.compression);
        vcplatform::seam::set_pool_threads(1);
        ASSERT_EQ(save(c.page->bitmap(), "one.tif", tiff_encoder, &parameters), Ok);
        const std::string one = vcptest::file_bytes(scratch.path("one.tif"));
        vcplatform::seam::set_pool_threads(8);
        ASSERT_EQ(save(c.page->bitmap(), "many.tif", tiff_encoder, &parameters), Ok);
        // Compared inside EXPECT_TRUE, so that a mismatch does not print two binary files.
        EXPECT_TRUE(vcptest::file_bytes(scratch.path("many.tif")) == one);
        vctest::IndependentPicture read;
        // Equal files could be equally wrong, so the pixels are also checked against the functions
        // that drew them.
        ASSERT_TRUE(vctest::decode_independently(scratch.path("many.tif"), read));
        const bool bits8 = c.page == &grey;
        int wrong = 0;
        // Samples one pixel in 21. A step of 3 shares no factor with 8, so every bit position
        // within a byte is still visited.
        for (int y = 0; y < read.height; y += 7)
            for (int x = 0; x < read.width; x += 3) {
                const unsigned want =
                    bits8 ? levels(UINT(x), UINT(y)) * 0x010101u : (strokes(UINT(x), UINT(y)) ? 0xffffffu : 0u);
                // The count rises only for wrong pixels, and just the first three of each case are
                // reported.
                if (read.rgb(x, y) != want && ++wrong <= 3) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
            }
    }
}

}  // namespace
