// Large JPEG pages decode in bands on the worker pool. The page, and the status of a broken one, are the
// same byte for byte whatever the number of threads.
#include <gtest/gtest.h>
#include <vcplatform_seam.h>

#include <cstring>
#include <string>
#include <vector>

#include "picture_support.h"

namespace {

using namespace Gdiplus;
using vcptest::wide;

const CLSID jpeg_encoder{0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

class JpegBands : public vcptest::GdiplusRunning {
protected:
    void TearDown() override {
        vcplatform::seam::set_pool_threads(0);
        vcptest::GdiplusRunning::TearDown();
    }
};

// A page large enough to be decoded in bands, of smooth waves and sharp edges.
unsigned wave(UINT x, UINT y) {
    const unsigned r = (x * 7 + y * 3) & 255, g = ((x ^ y) * 5) & 255, b = (x / 40 + y / 30) % 2 ? 230 : 20;
    return (r << 16) | (g << 8) | b;
}

constexpr UINT page_width = 1100, page_height = 1000;

std::string saved_page(const vcptest::Scratch& scratch) {
    const std::string path = scratch.path("page.jpg");
    vcptest::Picture24 picture(page_width, page_height, wave);
    EXPECT_EQ(picture.status(), Ok);
    EXPECT_EQ(DllExports::GdipSaveImageToFile(picture.bitmap(), reinterpret_cast<const WCHAR*>(wide(path).c_str()),
                                              &jpeg_encoder, nullptr),
              Ok);
    return path;
}

struct Decoded {
    Status status = GenericError;
    std::vector<BYTE> section;  // the DIB section's bytes
};

Decoded decode(const std::string& path, std::size_t threads) {
    vcplatform::seam::set_pool_threads(threads);
    Decoded out;
    GpBitmap* bitmap = nullptr;
    out.status = DllExports::GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(wide(path).c_str()), &bitmap);
    if (out.status != Ok) {
        EXPECT_EQ(bitmap, nullptr);
        return out;
    }
    HBITMAP section = nullptr;
    EXPECT_EQ(DllExports::GdipCreateHBITMAPFromBitmap(bitmap, &section, 0xff000000), Ok);
    DIBSECTION d{};
    EXPECT_EQ(GetObjectA(section, sizeof d, &d), int(sizeof d));
    const auto* bits = static_cast<const BYTE*>(d.dsBm.bmBits);
    out.section.assign(bits, bits + std::size_t(d.dsBm.bmWidthBytes) * d.dsBm.bmHeight);
    DeleteObject(section);
    DllExports::GdipDisposeImage(bitmap);
    return out;
}

TEST_F(JpegBands, APageIsTheSameForOneThreadAndMany) {
    vcptest::Scratch scratch;
    const std::string path = saved_page(scratch);
    const Decoded one = decode(path, 1);
    ASSERT_EQ(one.status, Ok);
    ASSERT_EQ(one.section.size(), std::size_t(page_width) * page_height * 4);
    for (std::size_t threads : {2, 3, 4, 8}) {
        SCOPED_TRACE(threads);
        const Decoded many = decode(path, threads);
        ASSERT_EQ(many.status, Ok);
        EXPECT_TRUE(many.section == one.section);
    }
}

TEST_F(JpegBands, ABrokenPageFailsOrDecodesAlikeForOneThreadAndMany) {
    vcptest::Scratch scratch;
    const std::string bytes = vcptest::file_bytes(saved_page(scratch));
    const std::string path = scratch.path("broken.jpg");
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut in the middle", bytes.substr(0, bytes.size() / 2)},
        {"cut before its end marker", bytes.substr(0, bytes.size() - 2)},
        {"scrambled in its last quarter",
         [&] {
             std::string scrambled = bytes;
             for (std::size_t i = scrambled.size() * 3 / 4; i < scrambled.size() - 2; i += 97) scrambled[i] = '\xff';
             return scrambled;
         }()},
        {"with data after its end", bytes + std::string(1000, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vcptest::write_file(path, c.bytes);
        const Decoded one = decode(path, 1);
        const Decoded many = decode(path, 4);
        EXPECT_EQ(many.status, one.status);
        EXPECT_TRUE(many.section == one.section);
    }
}

}  // namespace
