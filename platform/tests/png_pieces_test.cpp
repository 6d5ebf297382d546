// PNGs large enough to be deflated in pieces on the worker pool: the file is the same for one thread and
// many, every chunk's CRC holds, the stream inflates to the filtered rows libpng makes at the same level but
// for the first row of each piece (none or sub, so that the piece stands alone), every piece inflates on its
// own from where the index chunk after the last IDAT says, the stream is at most 3 % larger than libpng's
// one stream (and on smooth colour, where each piece goes on at the lazy level its sample chose, at least 5 %
// smaller), and Pillow, libpng and the stand-in (with the index and without, at one thread and many) read
// back every pixel. A small picture is still libpng's own file, byte for byte, with no index, at level 3 or 4.
#include <gtest/gtest.h>
#include <png.h>
#include <vcplatform_seam.h>
#include <zlib.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "independent_decoder.h"
#include "picture_support.h"

namespace {

using namespace Gdiplus;
using vcptest::codec_clsid;

unsigned busy(UINT x, UINT y) { return (x * 37u & 0xff) << 16 | (y * 59u & 0xff) << 8 | ((x * y + 11u) & 0xff); }
// A gradient with a little noise, as a photograph gives the filters.
unsigned grainy(UINT x, UINT y) {
    unsigned noise = x * 73856093u ^ y * 19349663u;
    noise ^= noise >> 13;
    noise = (noise * 0x5bd1e995u) >> 28;
    return ((x / 3 + noise) & 0xff) << 16 | ((y / 2 + noise) & 0xff) << 8 | ((x + y) / 5 & 0xff);
}
// Smooth colour without grain, on which zlib's lazy matching finds what its greedy level misses.
unsigned waves(UINT x, UINT y) {
    const auto channel = [](double v) { return static_cast<unsigned>(std::lround(v)) & 0xff; };
    const double r = 128 + 90 * std::sin(x / 37.0 + y / 53.0) + 30 * std::sin(y / 11.0);
    const double g = 128 + 90 * std::sin(x / 29.0 - y / 41.0), b = 128 + 100 * std::sin((x + y) / 61.0);
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}
unsigned alpha_ramp(UINT x, UINT y) { return (x * 7 + y + (grainy(x, y) >> 16)) & 0xff; }

// Pixels top-down as PNG stores them (RGB or RGBA), and a bitmap over the same pixels in GDI+'s order.
class Picture {
public:
    Picture(UINT width, UINT height, unsigned (*pattern)(UINT, UINT), bool alpha)
        : width_(width), height_(height), channels_(alpha ? 4 : 3) {
        // A bitmap row is rounded up to a multiple of four bytes: 37 RGB pixels take 111 bytes and
        // get a stride of 112.
        const std::size_t stride = (std::size_t(width) * channels_ + 3) & ~std::size_t(3);
        // These rows have no padding, so they can go to libpng and into rgba() by plain
        // multiplication.
        rows_.resize(std::size_t(width) * channels_ * height);
        bits_.resize(stride * height);
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x) {
                const unsigned rgb = pattern(x, y);
                const BYTE a = static_cast<BYTE>(alpha_ramp(x, y));
                BYTE* png = rows_.data() + (std::size_t(y) * width + x) * channels_;
                BYTE* dib = bits_.data() + y * stride + std::size_t(x) * channels_;
                // PNG puts red first and the bitmap puts blue first, so the outer two channels
                // swap places.
                png[0] = dib[2] = static_cast<BYTE>(rgb >> 16);
                png[1] = dib[1] = static_cast<BYTE>(rgb >> 8);
                png[2] = dib[0] = static_cast<BYTE>(rgb);
                if (alpha) png[3] = dib[3] = a;
            }
        // The bitmap is laid over bits_, which must therefore keep its size and address for as
        // long as the bitmap lives. A positive stride means the top row comes first.
        status_ = DllExports::GdipCreateBitmapFromScan0(
            static_cast<INT>(width), static_cast<INT>(height), static_cast<INT>(stride),
            alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB, bits_.data(), &bitmap_);
        // 300 dots per inch is 300 / 0.0254 = 11811 pixels per metre, the figure libpng_file
        // writes in its pHYs chunk.
        if (status_ == Ok) status_ = DllExports::GdipBitmapSetResolution(bitmap_, 300.0f, 300.0f);
    }
    // The destructor's body runs before the members go, so the bitmap is released while bits_
    // still exists.
    ~Picture() { DllExports::GdipDisposeImage(bitmap_); }
    // A copy would dispose of the same bitmap a second time.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    Status status() const { return status_; }
    GpBitmap* bitmap() const { return bitmap_; }
    UINT width() const { return width_; }
    UINT height() const { return height_; }
    bool alpha() const { return channels_ == 4; }
    const std::vector<BYTE>& rows() const { return rows_; }
    // The pixels as RGBA, the way both decoders here hand them out.
    std::vector<BYTE> rgba() const {
        // Filling with 255 first leaves RGB pictures opaque, since the copy below then touches
        // three bytes of each four.
        std::vector<BYTE> all(std::size_t(width_) * height_ * 4, 255);
        for (std::size_t i = 0; i < std::size_t(width_) * height_; ++i)
            std::memcpy(&all[4 * i], &rows_[i * channels_], channels_);
        return all;
    }

private:
    UINT width_, height_, channels_;
    std::vector<BYTE> rows_, bits_;
    GpBitmap* bitmap_ = nullptr;
    Status status_ = GenericError;
};

// libpng alone writing the same pixels at the encoder's level and resolution, into memory.
std::string libpng_file(const Picture& picture, int level = 3) {
    std::string file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(
        png, &file,
        [](png_structp p, png_bytep data, png_size_t size) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
        },
        nullptr);
    png_set_IHDR(png, info, picture.width(), picture.height(), 8,
                 picture.alpha() ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, level);
    png_set_pHYs(png, info, 11811, 11811, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    const std::size_t row_bytes = std::size_t(picture.width()) * (picture.alpha() ? 4 : 3);
    for (UINT y = 0; y < picture.height(); ++y) png_write_row(png, picture.rows().data() + y * row_bytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

// Reads four bytes, highest first: 00 00 01 02 gives 258. The caller must already know that four
// bytes are there. The cast to unsigned char keeps bytes of 0x80 and above from turning negative.
unsigned long be32(const std::string& s, std::size_t at) {
    unsigned long v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}

// The IDAT data of a PNG file, laid end to end, once every chunk's length and CRC have been checked, and the
// data of the piece index when the file has one, right after the last IDAT.
::testing::AssertionResult idat_stream(const std::string& file, std::string& stream, std::string* index = nullptr) {
    stream.clear();
    std::string previous;
    if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return ::testing::AssertionFailure() << "no PNG signature";
    std::size_t at = 8;
    std::string type;
    while (type != "IEND") {
        if (at + 12 > file.size()) return ::testing::AssertionFailure() << "chunk past the end at " << at;
        const unsigned long length = be32(file, at);
        if (length > file.size() - at - 12) return ::testing::AssertionFailure() << "chunk too long at " << at;
        type = file.substr(at + 4, 4);
        const auto* typed = reinterpret_cast<const Bytef*>(file.data() + at + 4);
        if (crc32(0, typed, static_cast<uInt>(length + 4)) != be32(file, at + 8 + length))
            return ::testing::AssertionFailure() << "bad CRC in " << type << " at " << at;
        if (type == "IDAT") stream.append(file, at + 8, length);
        if (type == "vcIX") {
            if (!index || previous != "IDAT") return ::testing::AssertionFailure() << "an index not after the data";
            index->assign(file, at + 8, length);
        }
        previous = type;
        at += 12 + length;
    }
    if (at != file.size()) return ::testing::AssertionFailure() << "bytes after IEND";
    return ::testing::AssertionSuccess();
}

// Inflates a whole zlib stream, which checks its Adler-32.
::testing::AssertionResult inflate_all(const std::string& stream, std::string& data) {
    // Zeroed allocator fields make zlib use its own default allocator.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return ::testing::AssertionFailure() << "inflateInit";
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    data.clear();
    int status = Z_OK;
    char buffer[1 << 16];
    // A truncated stream ends the loop too: with no input left to make progress on, inflate
    // returns Z_BUF_ERROR instead of Z_OK.
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        data.append(buffer, sizeof buffer - z.avail_out);
    }
    // Input left over after the stream's end counts as a failure, so two streams laid one after
    // the other would not pass.
    const bool whole = status == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) return ::testing::AssertionFailure() << "stream does not inflate whole: " << status;
    return ::testing::AssertionSuccess();
}

struct IndexedPiece {
    unsigned long long offset = 0;
    unsigned long length = 0, first_row = 0;
};
std::vector<IndexedPiece> index_entries(const std::string& index) {
    std::vector<IndexedPiece> pieces(index.size() / 16);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        pieces[k].offset = static_cast<unsigned long long>(be32(index, 16 * k)) << 32 | be32(index, 16 * k + 4);
        pieces[k].length = be32(index, 16 * k + 8);
        pieces[k].first_row = be32(index, 16 * k + 12);
    }
    return pieces;
}

// Raw deflate data inflated with an empty dictionary, to its end or to a flush at the end of the input.
::testing::AssertionResult inflate_alone(const std::string& piece, std::string& data) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return ::testing::AssertionFailure() << "inflateInit2";
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    z.avail_in = static_cast<uInt>(piece.size());
    data.clear();
    int status = Z_OK;
    char buffer[1 << 16];
    while (status == Z_OK && z.avail_in > 0) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_SYNC_FLUSH);
        data.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    if ((status != Z_OK && status != Z_STREAM_END) || z.avail_in != 0)
        return ::testing::AssertionFailure() << "the piece does not inflate alone: " << status;
    return ::testing::AssertionSuccess();
}

// The file without its chunks of the given type.
std::string without_chunks(const std::string& file, const std::string& type) {
    std::string kept = file.substr(0, 8);
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t size = 12 + be32(file, at);
        if (file.compare(at + 4, 4, type) != 0) kept.append(file, at, size);
        at += size;
    }
    return kept;
}

// An opaque picture as the stand-in decodes it, as RGBA, from its section.
std::vector<BYTE> stand_in_pixels(const std::string& path) {
    GpBitmap* bitmap = nullptr;
    if (DllExports::GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(vcptest::wide(path).c_str()), &bitmap) !=
        Ok)
        return {};
    HBITMAP section = nullptr;
    DllExports::GdipCreateHBITMAPFromBitmap(bitmap, &section, 0xff000000);
    DIBSECTION d{};
    GetObjectA(section, sizeof d, &d);
    const UINT width = vcptest::width_of(bitmap), height = vcptest::height_of(bitmap);
    std::vector<BYTE> pixels(std::size_t(width) * height * 4);
    const auto* bits = static_cast<const BYTE*>(d.dsBm.bmBits);
    for (UINT y = 0; y < height && bits; ++y) {
        const BYTE* row = bits + std::size_t(height - 1 - y) * d.dsBm.bmWidthBytes;
        for (UINT x = 0; x < width; ++x) {
            BYTE* to = &pixels[(std::size_t(y) * width + x) * 4];
            to[0] = row[4 * x + 2], to[1] = row[4 * x + 1], to[2] = row[4 * x], to[3] = 255;
        }
    }
    DeleteObject(section);
    DllExports::GdipDisposeImage(bitmap);
    return pixels;
}

// Returns no pixels when libpng refuses the file, which then fails the comparison with the
// expected ones.
std::vector<BYTE> libpng_pixels(const std::string& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
    // The format must be set before PNG_IMAGE_SIZE, which works out the buffer from it at four
    // bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    std::vector<BYTE> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    return pixels;
}

struct PieceCase {
    const char* name;
    UINT width, height;
    unsigned (*pattern)(UINT, UINT);
    bool alpha;
    bool split;  // into pieces, with an index
};
void PrintTo(const PieceCase& c, std::ostream* out) { *out << c.name; }

class PngPieces : public vcptest::GdiplusRunning, public ::testing::WithParamInterface<PieceCase> {
protected:
    void TearDown() override {
        vcplatform::seam::set_pool_threads(0);
        GdiplusRunning::TearDown();
    }
    std::string save(const Picture& picture, std::size_t threads, const char* name) {
        vcplatform::seam::set_pool_threads(threads);
        const CLSID png = codec_clsid(0x557cf406);
        const std::string path = scratch.path(name);
        EXPECT_EQ(DllExports::GdipSaveImageToFile(picture.bitmap(), vcptest::wide(path).c_str(), &png, nullptr), Ok);
        return path;
    }
    vcptest::Scratch scratch;
};

TEST_P(PngPieces, OneThreadOrManyWriteTheRowsLibpngFiltersIntoOneValidStream) {
    const PieceCase& c = GetParam();
    Picture picture(c.width, c.height, c.pattern, c.alpha);
    ASSERT_EQ(picture.status(), Ok);
    const std::string path = save(picture, 1, "one.png");
    const std::string file = vcptest::file_bytes(path);
    EXPECT_EQ(vcptest::file_bytes(save(picture, 4, "four.png")), file);

    const std::string reference = libpng_file(picture);
    std::string stream, reference_stream, rows, reference_rows, index;
    ASSERT_TRUE(idat_stream(file, stream, &index));
    ASSERT_TRUE(idat_stream(reference, reference_stream));
    ASSERT_TRUE(inflate_all(stream, rows));
    ASSERT_TRUE(inflate_all(reference_stream, reference_rows));
    ASSERT_EQ(rows.size(), reference_rows.size());
    const std::size_t line = std::size_t(c.width) * (c.alpha ? 4 : 3) + 1;
    const std::vector<IndexedPiece> pieces = index_entries(index);
    if (!c.split) {
        EXPECT_TRUE(index.empty()) << "a picture of one piece has an index";
        EXPECT_TRUE(rows == reference_rows) << "the filtered rows differ from libpng's";
    } else {
        ASSERT_GE(pieces.size(), 2u);
        ASSERT_EQ(index.size(), 16 * pieces.size());
        std::vector<bool> first_of_piece(c.height, false);
        unsigned long long expected_offset = 2;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            SCOPED_TRACE(k);
            ASSERT_EQ(pieces[k].offset, expected_offset);
            ASSERT_LT(pieces[k].first_row, c.height);
            const unsigned long end = k + 1 < pieces.size() ? pieces[k + 1].first_row : c.height;
            ASSERT_GT(end, pieces[k].first_row);
            first_of_piece[pieces[k].first_row] = true;
            std::string alone;
            ASSERT_TRUE(inflate_alone(stream.substr(pieces[k].offset, pieces[k].length), alone));
            EXPECT_TRUE(alone == rows.substr(pieces[k].first_row * line, (end - pieces[k].first_row) * line));
            expected_offset += pieces[k].length;
        }
        EXPECT_EQ(expected_offset, stream.size() - 4);
        for (UINT y = 0; y < c.height; ++y) {
            const std::string row = rows.substr(y * line, line), libpngs = reference_rows.substr(y * line, line);
            if (first_of_piece[y])
                EXPECT_LE(row[0], 1) << "row " << y << " looks at the row above";
            else
                EXPECT_TRUE(row == libpngs) << "row " << y << " differs from libpng's";
        }
    }
    EXPECT_LE(stream.size(), reference_stream.size() * 103 / 100);
    EXPECT_EQ(file.substr(0, 8 + 25 + 21), reference.substr(0, 8 + 25 + 21));  // signature, IHDR and pHYs

    const std::vector<BYTE> expected = picture.rgba();
    EXPECT_TRUE(libpng_pixels(file) == expected) << "libpng reads other pixels";
    vctest::IndependentPicture read;
    ASSERT_TRUE(vctest::decode_independently(path, read));
    ASSERT_EQ(read.width, static_cast<int>(c.width));
    ASSERT_EQ(read.height, static_cast<int>(c.height));
    EXPECT_TRUE(read.rgba == expected) << "Pillow reads other pixels";

    if (c.alpha) return;
    const std::string bare = scratch.path("without_index.png");
    vcptest::write_file(bare, without_chunks(file, "vcIX"));
    for (const std::string& which : {path, bare})
        for (std::size_t threads : {1, 4}) {
            SCOPED_TRACE(which);
            SCOPED_TRACE(threads);
            vcplatform::seam::set_pool_threads(threads);
            EXPECT_TRUE(stand_in_pixels(which) == expected) << "the stand-in reads other pixels";
        }
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngPieces,
                         ::testing::Values(PieceCase{"grainy_rgb", 640, 1000, grainy, false, true},
                                           PieceCase{"busy_rgb", 700, 900, busy, false, true},
                                           PieceCase{"smooth_rgb", 640, 1000, waves, false, true},
                                           PieceCase{"grainy_rgba", 500, 700, grainy, true, true},
                                           PieceCase{"rows_longer_than_a_piece", 100000, 20, grainy, false, true},
                                           PieceCase{"too_few_rows_to_split", 100000, 7, grainy, false, false},
                                           PieceCase{"narrow_rgb", 5, 80000, grainy, false, true},
                                           PieceCase{"small_stays_whole", 37, 23, busy, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PngPieces, SmoothColourIsDeflatedTighterThanTheGreedyLevelDoes) {
    // In pieces, and small enough for libpng alone.
    for (const UINT width : {640u, 150u}) {
        SCOPED_TRACE(width);
        Picture picture(width, 1000, waves, false);
        ASSERT_EQ(picture.status(), Ok);
        std::string stream, reference_stream, index;
        ASSERT_TRUE(idat_stream(vcptest::file_bytes(save(picture, 4, "smooth.png")), stream, &index));
        ASSERT_TRUE(idat_stream(libpng_file(picture), reference_stream));
        EXPECT_LE(stream.size(), reference_stream.size() * 95 / 100);
    }
}

TEST_F(PngPieces, ASmallPictureIsLibpngsOwnFile) {
    Picture picture(37, 23, busy, false);
    ASSERT_EQ(picture.status(), Ok);
    const std::string file = vcptest::file_bytes(save(picture, 4, "small.png"));
    EXPECT_TRUE(file == libpng_file(picture, 3) || file == libpng_file(picture, 4));
}

TEST_F(PngPieces, AWriteThatFailsBetweenPiecesFailsTheSaveAndLeavesTheOldFile) {
    Picture picture(1000, 1400, grainy, false);  // more than the writer's 1 MiB buffer once compressed
    ASSERT_EQ(picture.status(), Ok);
    const std::string path = scratch.path("page.png");
    vcptest::write_file(path, "old contents");
    vcplatform::seam::set_pool_threads(4);
    // Files may not grow past 64 KiB for the length of this test: the encoder's writes fail with EFBIG.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64 << 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const CLSID png = codec_clsid(0x557cf406);
    const Status status = DllExports::GdipSaveImageToFile(picture.bitmap(), vcptest::wide(path).c_str(), &png, nullptr);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_NE(status, Ok);
    EXPECT_EQ(vcptest::file_bytes(path), "old contents");
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"page.png"});
}

}  // namespace
