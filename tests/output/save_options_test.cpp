// Saving with options: every combination a format refuses, refused before any file is touched; default
// options that write what the plain save writes; and the depth each choice gives, read back by GDI+.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "save_options_support.h"

namespace {

using Vellumcrafting::CVellumcraft;
using Vellumcrafting::save_options;
using namespace vctest;
namespace vc = Vellumcrafting;

// Binary mode keeps line endings untouched, so two files can be compared byte for byte. A file
// that can't be opened reads as an empty string, so callers that compare two files must first
// assert that both saves succeeded.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// GoogleTest builds a new fixture object for each test, so each gets its own scratch folder and
// can count the files in it. The helper passes the path's length beside its pointer, as save_file
// takes the two separately.
class SaveOptions : public GdiplusTest {
protected:
    ScratchFolder scratch;
    static int save(const CVellumcraft& image, const std::string& path, CVellumcraft::save_mode mode,
                    const save_options& options) {
        return image.save_file(path.c_str(), static_cast<UINT>(path.size()), mode, options);
    }
};

TEST_F(SaveOptions, CombinationsAFormatCannotTakeAreRefusedAndTheTargetIsKept) {
    CVellumcraft image;
    // At 16 by 8 this pattern gives 128 different colours, since red differs in each column and
    // green in each row. Two palette entries can't hold it, which is what the CCITT rows with
    // depth_auto rely on.
    ASSERT_TRUE(take_page(image, 16, 8, busy));
    CVellumcraft pair;
    ASSERT_TRUE(take_page(pair, 16, 8, two_colours));
    const auto T = CVellumcraft::save_mode_tiff, P = CVellumcraft::save_mode_png, J = CVellumcraft::save_mode_jpeg,
               B = CVellumcraft::save_mode_bmp;
    // The rows go by reason: a quality given to a format other than JPEG, a JPEG quality outside
    // the range, a compression given to a format other than TIFF, enum values outside the known
    // ones, one bit for JPEG, and CCITT or RLE without a black-and-white page. The row with
    // quality 80 shows that a valid quality doesn't make depth_1 acceptable for JPEG.
    struct Case {
        const CVellumcraft* page;
        CVellumcraft::save_mode mode;
        save_options options;
    } cases[] = {
        {&image, P, options_of(50, save_options::compression_default, save_options::depth_default)},
        {&image, T, options_of(50, save_options::compression_default, save_options::depth_default)},
        {&image, B, options_of(1, save_options::compression_default, save_options::depth_default)},
        {&image, J, options_of(101, save_options::compression_default, save_options::depth_default)},
        {&image, J, options_of(-1, save_options::compression_default, save_options::depth_default)},
        {&image, P, options_of(0, save_options::compression_lzw, save_options::depth_default)},
        {&image, J, options_of(0, save_options::compression_none, save_options::depth_default)},
        {&image, B, options_of(0, save_options::compression_auto, save_options::depth_default)},
        {&image, T, options_of(0, static_cast<save_options::compression_kind>(7), save_options::depth_default)},
        {&image, T, options_of(0, static_cast<save_options::compression_kind>(-1), save_options::depth_default)},
        {&image, T, options_of(0, save_options::compression_default, static_cast<save_options::depth_kind>(4))},
        {&image, P, options_of(0, save_options::compression_default, static_cast<save_options::depth_kind>(32))},
        {&image, J, options_of(0, save_options::compression_default, save_options::depth_1)},
        {&image, J, options_of(80, save_options::compression_default, save_options::depth_1)},
        {&image, T, options_of(0, save_options::compression_ccitt4, save_options::depth_default)},
        {&image, T, options_of(0, save_options::compression_ccitt3, save_options::depth_24)},
        {&image, T, options_of(0, save_options::compression_rle, save_options::depth_8)},
        {&image, T, options_of(0, save_options::compression_ccitt4, save_options::depth_8)},
        // A page whose chosen depth is not black and white cannot be CCITT-coded either.
        {&image, T, options_of(0, save_options::compression_ccitt4, save_options::depth_auto)},
        {&pair, T, options_of(0, save_options::compression_ccitt3, save_options::depth_auto)},
        {&pair, T, options_of(0, save_options::compression_rle, save_options::depth_1)},
    };
    const std::string path = scratch.path("kept.tif");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loop reads it. The same target serves every mode, so a refusal depends on
    // the mode argument and not on the .tif ending.
    std::ofstream(path, std::ios::binary) << "keep me";
    for (const Case& c : cases) {
        // The rows share the same three expectations, so without this trace a failure would not
        // tell which combination was accepted.
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", quality " << c.options.quality << ", compression "
                                        << c.options.compression << ", depth " << c.options.depth);
        EXPECT_EQ(save(*c.page, path, c.mode, c.options), vc::status_unsupported_save_options);
        // Opening the target for writing would already empty it, so unchanged content shows that
        // the refusal came before that.
        EXPECT_EQ(file_bytes(path), "keep me");
        // The braces make a default directory_iterator, which is the end iterator. A count of 1
        // means that only kept.tif is there and no partial or temporary file was left beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.root()), {}), 1);
    }
}

// The path and the mode are checked first, the options next, and then whether there is a page.
TEST_F(SaveOptions, TheOptionsAreCheckedAfterTheModeAndBeforeThePage) {
    // No page is ever put in this image, so the missing page is a fault in each call below. The
    // calls then remove the other faults one at a time, and the status shows which check answers
    // first.
    const CVellumcraft empty;
    const std::string path = scratch.path("page.png");
    const save_options bad = options_of(50, save_options::compression_default, save_options::depth_default);
    // This calls save_file directly because the helper would pass the real length. The zero length
    // must win over the bad options and the missing page.
    EXPECT_EQ(empty.save_file(path.c_str(), 0, CVellumcraft::save_mode_png, bad), vc::status_path_conversion_failed);
    EXPECT_EQ(save(empty, path, static_cast<CVellumcraft::save_mode>(5), bad), vc::status_unsupported_save_mode);
    EXPECT_EQ(save(empty, path, CVellumcraft::save_mode_png, bad), vc::status_unsupported_save_options);
    // With path, mode and options all valid, the missing page is the one fault left.
    EXPECT_EQ(save(empty, path, CVellumcraft::save_mode_png, save_options{}), vc::status_null_pointer);
    EXPECT_TRUE(std::filesystem::is_empty(scratch.root()));
}

TEST_F(SaveOptions, DefaultOptionsWriteWhatThePlainSaveWrites) {
    CVellumcraft image;
    // A width of 37 makes a 24-bit row 111 bytes, which BMP pads to 112, so row padding is
    // compared too. The two resolutions differ so that a save path that lost or swapped them would
    // not match the other.
    ASSERT_TRUE(take_page(image, 37, 23, busy, 300, 150));
    for (const auto mode : {CVellumcraft::save_mode_bmp, CVellumcraft::save_mode_tiff, CVellumcraft::save_mode_jpeg,
                            CVellumcraft::save_mode_png}) {
        SCOPED_TRACE(mode);
        const std::string plain = scratch.path("plain"), with = scratch.path("with");
        // These must be ASSERTs: if both saves failed on the first pass, two missing files would
        // read as equal empty strings and the comparison would pass.
        ASSERT_EQ(image.save_file(plain.c_str(), static_cast<UINT>(plain.size()), mode), vc::status_ok);
        ASSERT_EQ(save(image, with, mode, save_options{}), vc::status_ok);
        EXPECT_EQ(file_bytes(plain), file_bytes(with));
    }
}

// What the chosen depth makes of each kind of page, as GDI+ reads the file back: the pixel format of the
// decoded file, and pixels the page's own wherever the depth holds them.
struct DepthCase {
    // The same function draws the page and later gives the expected pixels, so a row needs no
    // stored image.
    unsigned (*pattern)(LONG, LONG);
    CVellumcraft::save_mode mode;
    save_options::depth_kind depth;
    Gdiplus::PixelFormat format;  // as decoded
};

// Each char is widened to one UTF-16 unit, which is right for ASCII paths. The bitmap is local
// because GDI+ holds the file open while a Bitmap made from it lives, and the callers save to the
// same path again. An unreadable file gives PixelFormatUndefined, which no row expects.
Gdiplus::PixelFormat decoded_format(const std::string& path) {
    std::u16string wide(path.begin(), path.end());
    Gdiplus::Bitmap bitmap(reinterpret_cast<const WCHAR*>(wide.c_str()));
    return bitmap.GetLastStatus() == Gdiplus::Ok ? bitmap.GetPixelFormat() : PixelFormatUndefined;
}

TEST_F(SaveOptions, AutoDepthIsTheSmallestThatKeepsEveryPixel) {
    const auto T = CVellumcraft::save_mode_tiff, P = CVellumcraft::save_mode_png, B = CVellumcraft::save_mode_bmp;
    // The busy rows need 24 bits because 45 by 21 pixels give 945 different colours, more than the
    // 256 a palette holds. The last four rows ask for a depth larger than or equal to what the
    // page needs, so their pixels must survive as well.
    const DepthCase cases[] = {
        {text, T, save_options::depth_auto, PixelFormat1bppIndexed},
        {text, P, save_options::depth_auto, PixelFormat1bppIndexed},
        {two_colours, T, save_options::depth_auto, PixelFormat1bppIndexed},
        {two_colours, P, save_options::depth_auto, PixelFormat1bppIndexed},
        {greys, T, save_options::depth_auto, PixelFormat8bppIndexed},
        {greys, P, save_options::depth_auto, PixelFormat8bppIndexed},
        {few_colours, T, save_options::depth_auto, PixelFormat8bppIndexed},
        {few_colours, P, save_options::depth_auto, PixelFormat8bppIndexed},
        {busy, T, save_options::depth_auto, PixelFormat24bppRGB},
        {busy, P, save_options::depth_auto, PixelFormat24bppRGB},
        {text, T, save_options::depth_8, PixelFormat8bppIndexed},
        {two_colours, P, save_options::depth_8, PixelFormat8bppIndexed},
        {few_colours, T, save_options::depth_8, PixelFormat8bppIndexed},
        {text, P, save_options::depth_24, PixelFormat24bppRGB},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", depth " << c.depth << ", format " << std::hex
                                        << c.format);
        CVellumcraft image;
        // A width of 45 fills five bytes and five bits of a sixth at one bit per pixel, so the
        // packing of a partly used last byte is tested.
        ASSERT_TRUE(take_page(image, 45, 21, c.pattern, 300, 300));
        const std::string path = scratch.path("page");
        ASSERT_EQ(save(image, path, c.mode, options_of(0, save_options::compression_default, c.depth)), vc::status_ok);
        // The pixel format alone would not show a wrong palette, so the file is also loaded and
        // compared pixel by pixel below.
        EXPECT_EQ(decoded_format(path), c.format);
        CVellumcraft loaded;
        ASSERT_EQ(load(loaded, path), vc::status_ok);
        EXPECT_TRUE(page_is(loaded, 45, 21, c.pattern));
        LONG x = 0, y = 0;
        loaded.image_resolution_get(x, y);
        EXPECT_EQ(x, 300);
    }
    // BMP keeps every pixel too, whatever depth its encoder writes.
    CVellumcraft image;
    ASSERT_TRUE(take_page(image, 45, 21, two_colours));
    const std::string path = scratch.path("page.bmp");
    ASSERT_EQ(save(image, path, B, options_of(0, save_options::compression_default, save_options::depth_auto)),
              vc::status_ok);
    CVellumcraft loaded;
    ASSERT_EQ(load(loaded, path), vc::status_ok);
    EXPECT_TRUE(page_is(loaded, 45, 21, two_colours));
}

// The TIFF Compression tag (259) of the first directory of a little-endian file; 0 when it can't be read.
unsigned tiff_compression_tag(const std::string& file) {
    // The BYTE casts stop a char of 0x80 or more from being sign-extended into the high bits.
    // Bytes 03 01 give 0x0103, which is 259. A read past the end gives 0, so a truncated file ends
    // in the result 0 instead of an out-of-range access.
    auto u16 = [&file](std::size_t at) {
        return at + 2 <= file.size() ? unsigned(BYTE(file[at])) | unsigned(BYTE(file[at + 1])) << 8 : 0u;
    };
    auto u32 = [&](std::size_t at) { return std::size_t(u16(at)) | std::size_t(u16(at + 2)) << 16; };
    // The explicit length 4 keeps the NUL that belongs to the signature; a plain literal would
    // stop after the asterisk.
    if (file.compare(0, 4, std::string("II*\0", 4)) != 0) return 0;
    const std::size_t directory = u32(4);
    for (unsigned i = 0; i < u16(directory); ++i) {
        // A directory is a two-byte count followed by 12-byte entries. With the directory at 8,
        // entry 2 starts at 8 + 2 + 24 = 34. The value sits 8 bytes into an entry, after the tag,
        // the type and the count.
        const std::size_t entry = directory + 2 + 12 * std::size_t(i);
        if (u16(entry) == 259) return u16(entry + 8);
    }
    return 0;
}

// Whether this Windows build runs on Wine, whose GDI+ writes neither the TIFF compression nor the JPEG quality
// it is given.
bool under_wine() {
#ifdef _WIN32
    // Wine's ntdll exports wine_get_version and the one in Windows does not, so finding the name
    // is enough and it need not be called.
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

TEST_F(SaveOptions, TheCompressionAndTheQualityReachTheEncoder) {
    CVellumcraft page;
    ASSERT_TRUE(take_page(page, 64, 48, text));
    const std::string g4 = scratch.path("g4.tif");
    ASSERT_EQ(save(page, g4, CVellumcraft::save_mode_tiff,
                   options_of(0, save_options::compression_ccitt4, save_options::depth_1)),
              vc::status_ok);
    CVellumcraft photo;
    ASSERT_TRUE(take_page(photo, 64, 48, busy));
    const std::string low = scratch.path("low.jpg"), high = scratch.path("high.jpg");
    ASSERT_EQ(save(photo, low, CVellumcraft::save_mode_jpeg,
                   options_of(10, save_options::compression_default, save_options::depth_default)),
              vc::status_ok);
    ASSERT_EQ(save(photo, high, CVellumcraft::save_mode_jpeg,
                   options_of(100, save_options::compression_default, save_options::depth_default)),
              vc::status_ok);
    if (under_wine()) {
        // Wine's GDI+ stores the 1-bit page uncompressed and writes one file for every quality.
        EXPECT_EQ(tiff_compression_tag(file_bytes(g4)), 1u);
        EXPECT_EQ(file_bytes(low), file_bytes(high));
    } else {
        EXPECT_EQ(tiff_compression_tag(file_bytes(g4)), 4u);  // CCITT Group 4
        // The two files hold the same page, so only the quality can explain the size. Asking for
        // less than half leaves no room for a small chance difference.
        EXPECT_LT(file_bytes(low).size(), file_bytes(high).size() / 2);
    }
    // CCITT Group 4 is lossless, so the page must come back exactly, whichever compression was
    // written above.
    CVellumcraft loaded;
    ASSERT_EQ(load(loaded, g4), vc::status_ok);
    EXPECT_TRUE(page_is(loaded, 64, 48, text));
}

// Luminance, Rec. 601 weights, and the black-and-white page it gives at 128.
unsigned grey_of(unsigned rgb) {
    // The weights add up to 65536, so white stays exactly 255, and 32768 rounds to nearest. Pure
    // red gives (255 * 19595 + 32768) >> 16 = 76, that is 0x4c4c4c.
    const unsigned r = rgb >> 16 & 0xff, g = rgb >> 8 & 0xff, b = rgb & 0xff;
    return ((r * 19595u + g * 38470u + b * 7471u + 32768u) >> 16) * 0x010101u;
}
unsigned busy_grey(LONG x, LONG y) { return grey_of(busy(x, y)); }
// The mask takes one of three equal channels. The threshold is inclusive: grey 128 turns white and
// 127 black. Each result depends on its own pixel alone, so a dithered conversion would fail the
// comparison.
unsigned busy_black_and_white(LONG x, LONG y) { return (grey_of(busy(x, y)) & 0xff) >= 128 ? 0xffffffu : 0u; }

TEST_F(SaveOptions, AnExplicitDepthThatCannotHoldThePageConvertsIt) {
    const struct {
        save_options::depth_kind depth;
        unsigned (*expected)(LONG, LONG);
        Gdiplus::PixelFormat format;
    } cases[] = {
        {save_options::depth_8, busy_grey, PixelFormat8bppIndexed},
        {save_options::depth_1, busy_black_and_white, PixelFormat1bppIndexed},
    };
    // Unlike the rows of the auto-depth test, these pages lose colour, so the loaded pixels are
    // compared with the converted pattern and not with busy itself.
    for (const auto& c : cases) {
        for (const auto mode : {CVellumcraft::save_mode_tiff, CVellumcraft::save_mode_png}) {
            SCOPED_TRACE(testing::Message() << "depth " << c.depth << ", mode " << mode);
            CVellumcraft image;
            ASSERT_TRUE(take_page(image, 45, 21, busy));
            const std::string path = scratch.path("page");
            ASSERT_EQ(save(image, path, mode, options_of(0, save_options::compression_default, c.depth)),
                      vc::status_ok);
            EXPECT_EQ(decoded_format(path), c.format);
            CVellumcraft loaded;
            ASSERT_EQ(load(loaded, path), vc::status_ok);
            EXPECT_TRUE(page_is(loaded, 45, 21, c.expected));
        }
    }
}

}  // namespace
