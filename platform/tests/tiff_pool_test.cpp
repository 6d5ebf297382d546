// TIFF saving and loading on the worker pool: the file saved and the pixels loaded are the same whatever the
// number of threads, and so is the failure of a damaged file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <vcplatform_seam.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "independent_decoder.h"
#include "picture_support.h"

namespace {

using namespace Gdiplus;
using vcptest::codec_clsid;
using vcptest::Picture24;

// Large enough for the strips of an 8-bit grey page to be split over threads.
constexpr UINT W = 1024, H = 600;
// Each result at these counts is compared with the one from a single thread.
const std::size_t many_threads[] = {2, 8};

// 0x00RRGGBB, each channel modulo 256: pixel (2, 1) has red 74, green 59 and blue 2 + 11 = 13,
// which makes 0x4a3b0d. The tests recompute it to check decoded pixels, so writers and checks must
// share this one formula.
unsigned busy(UINT x, UINT y) { return (x * 37u & 0xff) << 16 | (y * 59u & 0xff) << 8 | ((x * y + 11u) & 0xff); }
// The cast keeps the sum modulo 256: (100, 60) gives 280, stored as 24.
BYTE alpha_of(UINT x, UINT y) { return static_cast<BYTE>(x + 3 * y); }

const CLSID tiff_encoder = codec_clsid(0x557cf405);

class TiffOnThePool : public vcptest::GdiplusRunning {
protected:
    // The thread count is global to the process. Going back to the default with 0 here, which also
    // runs after a failed assertion, keeps one test's count out of the next.
    void TearDown() override {
        vcplatform::seam::set_pool_threads(0);
        GdiplusRunning::TearDown();
    }
    vcptest::Scratch scratch;
};

Status save(GpBitmap* bitmap, const std::string& path) {
    return DllExports::GdipSaveImageToFile(bitmap, vcptest::wide(path).c_str(), &tiff_encoder, nullptr);
}

// A 32-bit bitmap with straight alpha over memory it owns.
class PictureArgb {
public:
    // The bitmap works directly on this memory, 1024 x 600 x 4 bytes, so the vector must not be
    // resized or freed while the bitmap exists.
    PictureArgb() : bits_(std::size_t(W) * H * 4) {
        for (UINT y = 0; y < H; ++y)
            for (UINT x = 0; x < W; ++x) {
                const unsigned rgb = busy(x, y);
                BYTE* p = bits_.data() + (std::size_t(y) * W + x) * 4;
                // PixelFormat32bppARGB lies in memory as blue, green, red, alpha, lowest address
                // first.
                p[0] = static_cast<BYTE>(rgb), p[1] = static_cast<BYTE>(rgb >> 8), p[2] = static_cast<BYTE>(rgb >> 16);
                p[3] = alpha_of(x, y);
            }
        DllExports::GdipCreateBitmapFromScan0(W, H, W * 4, PixelFormat32bppARGB, bits_.data(), &bitmap_);
    }
    // Runs before the members are destroyed, so the bitmap goes while the pixels it refers to are
    // still there.
    ~PictureArgb() { DllExports::GdipDisposeImage(bitmap_); }
    // A copy would dispose of the same bitmap twice and point into the memory of another object.
    PictureArgb(const PictureArgb&) = delete;
    PictureArgb& operator=(const PictureArgb&) = delete;
    GpBitmap* bitmap() const { return bitmap_; }

private:
    std::vector<BYTE> bits_;
    GpBitmap* bitmap_ = nullptr;
};

// What GDI+ made of a file: the status, and on success the format, the pixels of its 32-bit section and
// the bottom right pixel as 0x00RRGGBB.
struct Decoded {
    Status status = GenericError;
    PixelFormat format = 0;
    std::vector<BYTE> section;
    unsigned last_pixel = 0;
    // `last_pixel` takes no part; tests check it against the formula instead. Two failed decodes
    // have default formats and empty sections, so they are equal when their statuses are.
    bool operator==(const Decoded& other) const {
        return status == other.status && format == other.format && section == other.section;
    }
};

// Sets the pool's thread count and leaves it set on return. `page` counts from 0, and page 0 needs
// no selecting because it is the active one after loading.
Decoded decode(const std::string& path, std::size_t threads, UINT page = 0) {
    vcplatform::seam::set_pool_threads(threads);
    Decoded decoded;
    GpBitmap* bitmap = nullptr;
    const std::u16string name = vcptest::wide(path);
    decoded.status = DllExports::GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(name.c_str()), &bitmap);
    if (decoded.status == Ok && page > 0)
        decoded.status = DllExports::GdipImageSelectActiveFrame(bitmap, &FrameDimensionPage, page);
    if (decoded.status != Ok) {
        // When the load succeeded but the page couldn't be selected, there is a bitmap to dispose
        // of.
        if (bitmap) DllExports::GdipDisposeImage(bitmap);
        return decoded;
    }
    DllExports::GdipGetImagePixelFormat(bitmap, &decoded.format);
    // The fixed position relies on the page being W x H, as all pages in these tests are.
    decoded.last_pixel = vcptest::pixel_rgb(bitmap, W - 1, H - 1);
    HBITMAP handle = nullptr;
    EXPECT_EQ(DllExports::GdipCreateHBITMAPFromBitmap(bitmap, &handle, 0), Ok);
    DIBSECTION description{};
    // GetObject fills a whole DIBSECTION only for a section; for other bitmaps it answers with a
    // smaller size, and then nothing is copied.
    if (handle && GetObjectA(handle, sizeof description, &description) == int(sizeof description)) {
        const BYTE* bits = static_cast<const BYTE*>(description.dsBm.bmBits);
        // Copied whole, stride times height, because DeleteObject below frees the section's
        // memory.
        decoded.section.assign(bits, bits + std::size_t(description.dsBm.bmWidthBytes) * description.dsBm.bmHeight);
    }
    // Two empty sections would compare equal and hide that no pixels were read.
    EXPECT_FALSE(decoded.section.empty());
    if (handle) DeleteObject(handle);
    DllExports::GdipDisposeImage(bitmap);
    return decoded;
}

// How an uncompressed test page is laid out: its samples (grey, RGB or CMYK), and strips of `rows` rows
// or, when tile_width is not 0, tiles of tile_width x rows.
struct Layout {
    // Tests fill these by position, as in {3, 64, 112, 1, true}: RGB tiles of 112 x 64, one page,
    // planes apart. Reordering the fields would silently change those layouts. TIFF wants tile
    // sides that are multiples of 16.
    unsigned samples;
    std::uint32_t rows;
    std::uint32_t tile_width = 0;
    unsigned pages = 1;
    bool planes_apart = false;  // each sample in pieces of its own, one plane after another
};

// An uncompressed little-endian TIFF of pages of W x H pixels, 8 bits a sample. Sample c of pixel (x, y)
// of page p is byte 2 - c of busy(x + 5 * p, y) (the fourth, black, is 0).
std::string uncompressed_tiff(const Layout& layout) {
    std::string file;
    // Appends the low `bytes` bytes of a value, lowest first, as the "II" byte order of the header
    // demands.
    auto put = [&file](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file += static_cast<char>(value >> (8 * i));
    };
    file = "II*";
    // Ends the two-byte number 42, whose first byte is the '*'. It is added apart because
    // assigning a string literal stops at its first zero byte.
    file += '\0';
    std::size_t link_at = file.size();  // where the next IFD's offset goes
    put(0, 4);
    for (unsigned page = 0; page < layout.pages; ++page) {
        const bool tiled = layout.tile_width != 0;
        const std::uint32_t piece_width = tiled ? layout.tile_width : W;
        // Both round up. Tiles of 112 x 64 make 1135 / 112 = 10 across and 663 / 64 = 10 down,
        // which cover 1120 x 640 and so overhang the page by 96 columns and 40 rows.
        const std::uint32_t across = (W + piece_width - 1) / piece_width, down = (H + layout.rows - 1) / layout.rows;
        std::vector<std::uint32_t> offsets, counts;
        const unsigned planes = layout.planes_apart ? layout.samples : 1;
        for (unsigned plane = 0; plane < planes; ++plane) {
            for (std::uint32_t piece = 0; piece < across * down; ++piece) {
                offsets.push_back(static_cast<std::uint32_t>(file.size()));
                // Pieces run left to right, then down: with 10 tiles across, tile 13 starts at x =
                // 3 * 112 = 336 and y = 64.
                const UINT x0 = piece % across * piece_width, y0 = piece / across * layout.rows;
                // Tiles are stored at full size even past the page, while the last strip just
                // ends: with 7 rows a strip, strip 85 starts at row 595 and holds 5.
                for (UINT y = y0; y < y0 + layout.rows && (tiled || y < H); ++y)
                    for (UINT x = x0; x < x0 + piece_width; ++x)
                        for (unsigned c = 0; c < layout.samples; ++c) {
                            // With planes apart, a piece holds a single sample per pixel, and the
                            // outer loop goes over all pieces once for each plane.
                            if (layout.planes_apart && c != plane) continue;
                            // The shift takes red for c = 0, green for 1 and blue for 2. Padding
                            // outside the page and the fourth sample are 0, and testing c < 3
                            // first keeps the shift from being worked out for it.
                            file +=
                                static_cast<char>(x < W && y < H && c < 3 ? busy(x + 5 * page, y) >> (16 - 8 * c) : 0);
                        }
                counts.push_back(static_cast<std::uint32_t>(file.size()) - offsets.back());
            }
        }
        auto put_array = [&](const std::vector<std::uint32_t>& values, int bytes) {
            const std::uint32_t at = static_cast<std::uint32_t>(file.size());
            for (std::uint32_t v : values) put(v, bytes);
            return at;
        };
        // The offsets, the counts and the bit depths lie in this order right before the IFD. The
        // test of damaged files finds the offsets by counting back from the IFD, so it depends on
        // this order.
        const std::uint32_t offsets_at = put_array(offsets, 4), counts_at = put_array(counts, 4);
        const std::uint32_t bits_at = put_array(std::vector<std::uint32_t>(layout.samples, 8), 2);
        // TIFF requires an IFD to begin at an even offset.
        if (file.size() % 2) file += '\0';
        const std::uint32_t ifd = static_cast<std::uint32_t>(file.size());
        // Fills in the link left as 0 before: the header's for the first page, the previous IFD's
        // for later ones.
        for (int i = 0; i < 4; ++i) file[link_at + i] = static_cast<char>(ifd >> (8 * i));
        struct Entry {
            std::uint16_t tag, type;
            std::uint32_t count, value;
        };
        const std::uint32_t pieces = across * down * planes;
        const std::uint32_t photometric = layout.samples == 1 ? 1 : layout.samples == 3 ? 2 : 5;
        // Entries must ascend by tag, which is why strip and tile tags are added in separate steps
        // below. A value of up to four bytes stands in the entry itself, otherwise its offset
        // does: one depth of 8 fits, three depths take 6 bytes and don't.
        std::vector<Entry> entries = {{256, 4, 1, W},
                                      {257, 4, 1, H},
                                      {258, 3, layout.samples, layout.samples == 1 ? 8u : bits_at},
                                      {259, 3, 1, 1},
                                      {262, 3, 1, photometric}};
        // A single offset fits into the entry, so the array is pointed to only when there are
        // several pieces.
        if (!tiled) entries.push_back({273, 4, pieces, pieces == 1 ? offsets[0] : offsets_at});
        entries.push_back({277, 3, 1, layout.samples});
        if (!tiled) {
            entries.push_back({278, 4, 1, layout.rows});
            entries.push_back({279, 4, pieces, pieces == 1 ? counts[0] : counts_at});
        }
        entries.push_back({284, 3, 1, layout.planes_apart ? 2u : 1u});
        if (tiled) {
            entries.push_back({322, 4, 1, layout.tile_width});
            entries.push_back({323, 4, 1, layout.rows});
            entries.push_back({324, 4, pieces, pieces == 1 ? offsets[0] : offsets_at});
            entries.push_back({325, 4, pieces, pieces == 1 ? counts[0] : counts_at});
        }
        put(static_cast<std::uint32_t>(entries.size()), 2);
        for (const Entry& e : entries) put(e.tag, 2), put(e.type, 2), put(e.count, 4), put(e.value, 4);
        // The four bytes after the entries link to the next IFD; 0 ends the chain unless another
        // page overwrites it.
        link_at = file.size();
        put(0, 4);
    }
    return file;
}

TEST_F(TiffOnThePool, SavedFilesAreTheSameForAnyThreadsAndPillowReadsThemBack) {
    Picture24 rgb(W, H, busy);
    PictureArgb argb;
    ASSERT_EQ(rgb.status(), Ok);
    for (GpBitmap* bitmap : {rgb.bitmap(), argb.bitmap()}) {
        const bool alpha = bitmap == argb.bitmap();
        SCOPED_TRACE(alpha ? "alpha" : "rgb");
        vcplatform::seam::set_pool_threads(1);
        ASSERT_EQ(save(bitmap, scratch.path("one.tif")), Ok);
        const std::string one = vcptest::file_bytes(scratch.path("one.tif"));
        for (std::size_t threads : many_threads) {
            vcplatform::seam::set_pool_threads(threads);
            ASSERT_EQ(save(bitmap, scratch.path("many.tif")), Ok);
            // Compared as a truth value, so that a mismatch doesn't print both files.
            EXPECT_TRUE(vcptest::file_bytes(scratch.path("many.tif")) == one) << threads << " threads";
        }
        vctest::IndependentPicture read;
        // Reads the file from the last and highest thread count with a decoder other than GDI+, so
        // an error shared by GDI+'s own saving and loading would show.
        ASSERT_TRUE(vctest::decode_independently(scratch.path("many.tif"), read));
        ASSERT_EQ(read.width, int(W));
        ASSERT_EQ(read.height, int(H));
        int wrong = 0;
        for (UINT y = 0; y < H; ++y)
            for (UINT x = 0; x < W; ++x) {
                const bool same = read.rgb(int(x), int(y)) == busy(x, y) &&
                                  read.alpha(int(x), int(y)) == (alpha ? alpha_of(x, y) : 255u);
                // Reports only the first five wrong pixels, out of 614400 that could be.
                if (!same && ++wrong <= 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
            }
    }
}

TEST_F(TiffOnThePool, AWriteThatFailsHalfwayFailsTheSaveForAnyThreads) {
    Picture24 rgb(W, H, busy);
    // Files may not grow past 64 KiB for the length of this test: the encoder's writes fail with EFBIG.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when a write passes the limit; ignored, the write
    // fails with an error that the encoder can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays as it was, so the old value can be set
    // again afterwards.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    for (std::size_t threads : {std::size_t(1), std::size_t(2), std::size_t(8)}) {
        vcplatform::seam::set_pool_threads(threads);
        EXPECT_EQ(save(rgb.bitmap(), scratch.path("page.tif")), Win32Error) << threads << " threads";
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    // A failed save may leave no partly written file behind.
    EXPECT_TRUE(scratch.names().empty());
}

TEST_F(TiffOnThePool, LoadedPixelsAreTheSameForAnyThreads) {
    Picture24 rgb(W, H, busy);
    PictureArgb argb;
    vcplatform::seam::set_pool_threads(1);
    ASSERT_EQ(save(rgb.bitmap(), scratch.path("rgb_lzw.tif")), Ok);
    ASSERT_EQ(save(argb.bitmap(), scratch.path("argb_lzw.tif")), Ok);
    vcptest::write_file(scratch.path("grey_3_rows.tif"), uncompressed_tiff({1, 3}));
    vcptest::write_file(scratch.path("rgb_1_row.tif"), uncompressed_tiff({3, 1}));
    // Through the RGBA interface: tiles that overhang the page at the right and the bottom, and CMYK strips.
    vcptest::write_file(scratch.path("rgb_tiles.tif"), uncompressed_tiff({3, 64, 112}));
    vcptest::write_file(scratch.path("cmyk_5_rows.tif"), uncompressed_tiff({4, 5}));
    // Planes apart, in strips (a last one short of rows) and in tiles: the page the strips of planes together give.
    vcptest::write_file(scratch.path("rgb_planes_7_rows.tif"), uncompressed_tiff({3, 7, 0, 1, true}));
    vcptest::write_file(scratch.path("rgb_planes_tiles.tif"), uncompressed_tiff({3, 64, 112, 1, true}));
    // Baseline on one thread: how the samples are stored must not change the decoded page, so each
    // is compared with the RGB strips.
    for (const char* name : {"rgb_planes_7_rows.tif", "rgb_planes_tiles.tif"})
        EXPECT_TRUE(decode(scratch.path(name), 1) == decode(scratch.path("rgb_1_row.tif"), 1)) << name;
    for (const char* name : {"rgb_lzw.tif", "argb_lzw.tif", "grey_3_rows.tif", "rgb_1_row.tif", "rgb_tiles.tif",
                             "cmyk_5_rows.tif", "rgb_planes_7_rows.tif", "rgb_planes_tiles.tif"}) {
        SCOPED_TRACE(name);
        const Decoded one = decode(scratch.path(name), 1);
        ASSERT_EQ(one.status, Ok);
        // Cyan is the inverse of red.
        const unsigned red = busy(W - 1, H - 1) >> 16;
        // Only the red byte is checked, as the grey page holds just that sample. 1023 * 37 modulo
        // 256 is 219, so the CMYK page, the one name beginning with 'c', must give 36.
        EXPECT_EQ(one.last_pixel >> 16, name[0] == 'c' ? 255 - red : red);
        for (std::size_t threads : many_threads) EXPECT_TRUE(decode(scratch.path(name), threads) == one) << threads;
    }
}

TEST_F(TiffOnThePool, ALaterPageIsReadFromItsOwnDirectoryForAnyThreads) {
    for (const Layout& layout : {Layout{3, 2, 0, 3}, Layout{3, 64, 112, 3}}) {
        SCOPED_TRACE(layout.tile_width ? "tiles" : "strips");
        vcptest::write_file(scratch.path("pages.tif"), uncompressed_tiff(layout));
        const Decoded one = decode(scratch.path("pages.tif"), 1, 2);
        ASSERT_EQ(one.status, Ok);
        // Page 2 is the third, its pattern moved by 5 * 2 = 10 columns: red is 1033 * 37 modulo
        // 256 = 77, where the first page has 219. Reading the wrong directory would therefore
        // show.
        EXPECT_EQ(one.last_pixel >> 16, busy(W - 1 + 10, H - 1) >> 16);
        for (std::size_t threads : many_threads)
            EXPECT_TRUE(decode(scratch.path("pages.tif"), threads, 2) == one) << threads;
    }
}

TEST_F(TiffOnThePool, DamagedFilesFailAlikeForAnyThreads) {
    Picture24 rgb(W, H, busy);
    vcplatform::seam::set_pool_threads(1);
    ASSERT_EQ(save(rgb.bitmap(), scratch.path("whole.tif")), Ok);
    const std::string lzw = vcptest::file_bytes(scratch.path("whole.tif"));
    std::string scrambled = lzw, far_strip = uncompressed_tiff({3, 2});
    // Overwrites 4096 bytes from the middle on, leaving the file's length unchanged.
    for (std::size_t i = lzw.size() / 2; i < lzw.size() / 2 + 4096; ++i) scrambled[i] = static_cast<char>(0xff);
    // The last strip's offset (the array's last entry) beyond the end of the file.
    const std::size_t ifd = std::uint8_t(far_strip[4]) | std::uint8_t(far_strip[5]) << 8 |
                            std::uint8_t(far_strip[6]) << 16 | std::size_t(std::uint8_t(far_strip[7])) << 24;
    // Steps back from the IFD over 6 bytes of bit depths and two arrays of H / 2 = 300 four-byte
    // entries, 2406 bytes in all. This holds because the file's size is even there and no padding
    // byte comes in between.
    const std::size_t offsets_at = ifd - 4 * 2 * (H / 2) - 6;
    // Entry 299 becomes 0x7f7f7f7f, about two thousand million, in a file of under two million
    // bytes.
    for (int i = 0; i < 4; ++i) far_strip[offsets_at + 4 * (H / 2 - 1) + i] = static_cast<char>(0x7f);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut", lzw.substr(0, lzw.size() * 3 / 5)}, {"scrambled", scrambled}, {"strip beyond the end", far_strip}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.path("damaged.tif");
        vcptest::write_file(path, c.bytes);
        const Decoded one = decode(path, 1);
        // Equality alone would also pass if every thread count accepted the damaged file, so the
        // failure is checked by itself.
        EXPECT_NE(one.status, Ok);
        for (std::size_t threads : many_threads) EXPECT_TRUE(decode(path, threads) == one) << threads;
    }
}

}  // namespace
