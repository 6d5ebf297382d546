// Large JPEG pages decode and save in bands on the worker pool. The page, the file, and the status of a
// broken one, are the same byte for byte whatever the number of threads; a saved file is the one a single
// libjpeg-turbo compressor writes with a restart interval of one band, and decodes, with libjpeg-turbo and
// with Pillow, to the pixels of the file it writes without one.
#include <gtest/gtest.h>
#include <independent_decoder.h>
#include <vcplatform_seam.h>

#include <cstdio>  // jpeglib.h needs FILE
#include <cstring>
#include <string>
#include <vector>

#include "picture_support.h"

// The Windows types above already define INT32, as Windows' basetsd.h does.
#define _BASETSD_H_
#include <jpeglib.h>

namespace {

using namespace Gdiplus;
using vcptest::codec_clsid;
using vcptest::wide;

const CLSID jpeg_encoder = codec_clsid(0x557cf401);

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

std::string saved_page(const vcptest::Scratch& scratch, UINT width = page_width, UINT height = page_height,
                       const char* name = "page.jpg") {
    const std::string path = scratch.path(name);
    vcptest::Picture24 picture(width, height, wave);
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

// The page as one libjpeg-turbo compressor writes it with the encoder's settings (quality 75, 4:2:0, JFIF
// at 96 dots per inch), with a restart interval of `restart_interval` MCUs (0 for none).
std::string libjpeg_file(UINT width, UINT height, unsigned restart_interval) {
    jpeg_compress_struct codec;
    jpeg_error_mgr errors;
    codec.err = jpeg_std_error(&errors);
    jpeg_create_compress(&codec);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&codec, &data, &size);
    codec.image_width = width;
    codec.image_height = height;
    codec.input_components = 3;
    codec.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, 75, TRUE);
    codec.write_JFIF_header = TRUE;
    codec.density_unit = 1;
    codec.X_density = codec.Y_density = 96;
    codec.restart_interval = restart_interval;
    jpeg_start_compress(&codec, TRUE);
    std::vector<BYTE> row(std::size_t(width) * 3);
    while (codec.next_scanline < height) {
        for (UINT x = 0; x < width; ++x) {
            const unsigned rgb = wave(x, codec.next_scanline);
            row[3 * x] = BYTE(rgb), row[3 * x + 1] = BYTE(rgb >> 8), row[3 * x + 2] = BYTE(rgb >> 16);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&codec, rows, 1);
    }
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    std::string file(reinterpret_cast<const char*>(data), size);
    std::free(data);
    return file;
}

// A file's pixels as libjpeg-turbo decodes it, BGR top-down.
std::vector<BYTE> libjpeg_pixels(const std::string& file) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()), file.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    std::vector<BYTE> pixels(std::size_t(info.output_width) * info.output_height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {pixels.data() + std::size_t(info.output_scanline) * info.output_width * 3};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

// The restart interval a file's DRI segment gives, or 0 for none.
unsigned restart_interval_of(const std::string& file) {
    for (std::size_t at = 2; at + 4 <= file.size() && BYTE(file[at]) == 0xFF;) {
        const BYTE code = BYTE(file[at + 1]);
        const std::size_t length = std::size_t(BYTE(file[at + 2])) << 8 | BYTE(file[at + 3]);
        if (code == 0xDD) return unsigned(BYTE(file[at + 4])) << 8 | BYTE(file[at + 5]);
        if (code == 0xDA) break;
        at += 2 + length;
    }
    return 0;
}

std::string saved_with(std::size_t threads, const vcptest::Scratch& scratch, UINT width, UINT height) {
    vcplatform::seam::set_pool_threads(threads);
    return vcptest::file_bytes(saved_page(scratch, width, height));
}

TEST_F(JpegBands, ALargePageSavesInBandsAsOneCompressorWithRestartsWould) {
    vcptest::Scratch scratch;
    // Wide and narrow pages, with a last band of whole MCU rows and of a part of one.
    const struct { UINT width, height; } pages[] = {{1100, 1000}, {1100, 1024}, {300, 3500}, {4000, 300}};
    for (const auto& page : pages) {
        SCOPED_TRACE(std::to_string(page.width) + "x" + std::to_string(page.height));
        const std::string one = saved_with(1, scratch, page.width, page.height);
        for (std::size_t threads : {2, 3, 8}) EXPECT_TRUE(saved_with(threads, scratch, page.width, page.height) == one);
        const unsigned interval = restart_interval_of(one);
        ASSERT_GT(interval, 0u);
        // Each band is whole MCU rows of 16 x 16 pixels.
        EXPECT_EQ(interval % ((page.width + 15) / 16), 0u);
        EXPECT_TRUE(one == libjpeg_file(page.width, page.height, interval));
        const std::string plain = libjpeg_file(page.width, page.height, 0);
        EXPECT_LE(double(one.size()), double(plain.size()) * 1.005);
        EXPECT_TRUE(libjpeg_pixels(one) == libjpeg_pixels(plain));
        const std::string plain_path = scratch.path("plain.jpg");
        vcptest::write_file(plain_path, plain);
        vctest::IndependentPicture banded_pixels, plain_pixels;
        ASSERT_TRUE(vctest::decode_independently(scratch.path("page.jpg"), banded_pixels));
        ASSERT_TRUE(vctest::decode_independently(plain_path, plain_pixels));
        EXPECT_TRUE(banded_pixels.rgba == plain_pixels.rgba);
    }
}

TEST_F(JpegBands, ASmallPageSavesInOnePieceWithoutRestarts) {
    vcptest::Scratch scratch;
    for (std::size_t threads : {1, 4}) EXPECT_TRUE(saved_with(threads, scratch, 400, 300) == libjpeg_file(400, 300, 0));
}

// Files with restart markers, as this encoder writes them and as cameras do (intervals of a part of an MCU
// row, of several rows, of a row and a bit), decode on many threads to the pixels one thread gives the file
// without markers.
TEST_F(JpegBands, ARestartMarkedPageDecodesInBandsAsTheOneStreamFile) {
    vcptest::Scratch scratch;
    const std::string plain = scratch.path("plain.jpg"), marked = scratch.path("marked.jpg");
    const struct {
        UINT width, height;
        unsigned interval;  // MCUs; 0 takes the one the encoder writes
    } pages[] = {{1100, 1000, 0}, {1100, 1000, 23}, {1100, 1000, 5}, {1100, 1000, 69 * 2 + 7}, {640, 2000, 1}};
    for (const auto& page : pages) {
        SCOPED_TRACE(std::to_string(page.width) + "x" + std::to_string(page.height) + " every " +
                     std::to_string(page.interval));
        vcptest::write_file(plain, libjpeg_file(page.width, page.height, 0));
        vcplatform::seam::set_pool_threads(1);
        const std::string ours = vcptest::file_bytes(saved_page(scratch, page.width, page.height));
        vcptest::write_file(marked, page.interval ? libjpeg_file(page.width, page.height, page.interval) : ours);
        const Decoded one = decode(plain, 1);
        ASSERT_EQ(one.status, Ok);
        for (std::size_t threads : {1, 2, 5, 15}) {
            SCOPED_TRACE(threads);
            const Decoded many = decode(marked, threads);
            ASSERT_EQ(many.status, Ok);
            EXPECT_TRUE(many.section == one.section);
        }
    }
}

// The offset of the n-th RSTn marker of a file's entropy-coded data.
std::size_t restart_marker(const std::string& file, int n) {
    for (std::size_t at = file.find("\xff\xda"); at + 1 < file.size(); ++at)
        if (BYTE(file[at]) == 0xFF && BYTE(file[at + 1]) >= 0xD0 && BYTE(file[at + 1]) <= 0xD7 && n-- == 0) return at;
    return std::string::npos;
}

TEST_F(JpegBands, ABrokenRestartMarkedPageFailsOrDecodesAlikeForOneThreadAndMany) {
    vcptest::Scratch scratch;
    const std::string bytes = libjpeg_file(1100, 1000, 23);
    const std::size_t fifth = restart_marker(bytes, 5), late = restart_marker(bytes, 150);
    ASSERT_NE(late, std::string::npos);
    auto changed = [&](std::size_t at, const std::string& with) {
        std::string file = bytes;
        file.replace(at, with.size(), with);
        return file;
    };
    // Bits changed inside the intervals, where no marker can appear or vanish.
    std::string flipped = bytes;
    for (std::size_t i = fifth + 2; i < late; i += 61)
        if (BYTE(flipped[i]) != 0xFF && BYTE(flipped[i - 1]) != 0xFF && BYTE(flipped[i] ^ 0x24) != 0xFF)
            flipped[i] = char(flipped[i] ^ 0x24);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut in an interval", bytes.substr(0, (fifth + late) / 2)},
        {"cut just after a marker", bytes.substr(0, late + 2)},
        {"cut before its end marker", bytes.substr(0, bytes.size() - 2)},
        {"with a marker out of turn", changed(late + 1, "\xd3")},
        {"with a marker lost", changed(fifth, "\x12\x34")},
        {"with a marker too many", changed((fifth + late) / 2, "\xff\xd1")},
        {"with another marker in its data", changed(late - 10, "\xff\xc4")},
        {"with fill bytes before a marker", bytes.substr(0, late) + "\xff" + bytes.substr(late)},
        {"with changed bits in its intervals", flipped},
        {"with data after its end", bytes + std::string(1000, 'x')},
    };
    const std::string path = scratch.path("broken.jpg");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vcptest::write_file(path, c.bytes);
        const Decoded one = decode(path, 1);
        for (std::size_t threads : {2, 7}) {
            const Decoded many = decode(path, threads);
            EXPECT_EQ(many.status, one.status);
            EXPECT_TRUE(many.section == one.section);
        }
    }
}

}  // namespace
