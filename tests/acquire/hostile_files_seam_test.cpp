// Files whose headers claim enormous pictures in a few bytes: loading fails cleanly, and the stand-in never
// even tries to allocate a picture the file could not honestly fill. (A run-length BMP may honestly end
// early and leave the rest of a huge picture blank, as a GIF's screen may be far larger than its frames, so
// neither is among them.) A file of 100,000 real pages loads its first page and counts them all, holding no
// more than that page.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"
#include "vcplatform_seam.h"

using namespace Vellumcrafting;

namespace {

std::string bytes_of(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string le16(std::uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string le32(std::uint32_t v) {
    return le16(static_cast<std::uint16_t>(v)) + le16(static_cast<std::uint16_t>(v >> 16));
}
std::string be16(std::uint16_t v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v)}; }

// A fixture with `patch` written at `offset`, counted from the first `anchor` in it when one is given.
std::string patched(const std::string& name, std::size_t offset, const std::string& patch,
                    const std::string& anchor = "") {
    std::string bytes = bytes_of(vctest::fixture(name));
    const std::size_t base = anchor.empty() ? 0 : bytes.find(anchor);
    EXPECT_NE(base, std::string::npos) << name;
    bytes.replace(base + offset, patch.size(), patch);
    return bytes;
}

// A little-endian TIFF of `pages` grey pages of width x height, 8 bits, uncompressed, all pointing at one
// strip of `strip_bytes` bytes.
std::string grey_tiff(std::uint32_t pages, std::uint32_t width, std::uint32_t height, std::uint32_t strip_bytes) {
    auto entry = [](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
        return le16(tag) + le16(type) + le32(1) +
               (type == 3 ? le16(static_cast<std::uint16_t>(value)) + le16(0) : le32(value));
    };
    const std::uint32_t strip = 8, first = 8 + ((strip_bytes + 1) & ~1u), ifd_bytes = 2 + 9 * 12 + 4;
    std::string out = std::string("II*\0", 4) + le32(first) + std::string(first - 8, '\x80');
    out.reserve(first + std::size_t(pages) * ifd_bytes);
    for (std::uint32_t page = 0; page < pages; ++page) {
        const std::uint32_t next = page + 1 < pages ? first + (page + 1) * ifd_bytes : 0;
        out += le16(9) + entry(256, 4, width) + entry(257, 4, height) + entry(258, 3, 8) + entry(259, 3, 1) +
               entry(262, 3, 1) + entry(273, 4, strip) + entry(277, 3, 1) + entry(278, 4, height) +
               entry(279, 4, strip_bytes) + le32(next);
    }
    return out;
}

struct Hostile {
    std::string what;
    std::string bytes;
};

std::vector<Hostile> hostile_files() {
    return {
        {"PNG claiming 65535 x 65535 RGBA in 69 bytes", bytes_of(vctest::fixture("png_huge_claim.png"))},
        {"BMP whose width x height wraps to 0 in 32 bits",
         patched("bmp_24bpp_300x150dpi.bmp", 18, le32(0x10000) + le32(0x10000))},
        {"BMP whose width x bits wraps to 32 in 32 bits", patched("bmp_32bpp.bmp", 18, le32(0x08000001) + le32(5))},
        {"BMP whose rows would need 2^62 bytes",
         patched("bmp_24bpp_300x150dpi.bmp", 18, le32(0x7fffffff) + le32(0x7fffffff))},
        {"JPEG claiming 65500 x 65500", patched("jpeg_rgb_300x150dpi.jpg", 5, be16(65500) + be16(65500), "\xff\xc0")},
        {"progressive JPEG claiming 65500 x 65500",
         patched("jpeg_rgb_420_progressive.jpg", 5, be16(65500) + be16(65500), "\xff\xc2")},
        {"TIFF claiming 65535 x 65535 in one 16-byte strip", grey_tiff(1, 65535, 65535, 16)},
        {"GIF claiming a 65535 x 65535 image", patched("gif_single.gif", 5, le16(65535) + le16(65535), ",")},
    };
}

class HostileFiles : public vctest::GdiplusTest {
protected:
    vctest::ScratchFolder folder;

    // Loads the bytes as a file into an object that held a page; answers the status.
    int load(const std::string& bytes, CVellumcraft& image) {
        const std::string path = folder.path("hostile");
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        vcplatform::seam::reset_largest_picture_request();
        return vctest::load(image, path);
    }
};

// More than any of these files could honestly fill, and far less than what they claim.
constexpr std::size_t honest_bound = std::size_t(64) << 20;

TEST_F(HostileFiles, ClaimsOfEnormousPicturesFailWithoutAskingForTheirMemory) {
    for (const Hostile& h : hostile_files()) {
        SCOPED_TRACE(h.what);
        CVellumcraft image;
        HGLOBAL page = vctest::make_pattern_dib(3, 2, [](LONG x, LONG y) { return unsigned(x + y); });
        ASSERT_EQ(image.image_import_DIB(page), status_ok);
        GlobalFree(page);
        const int status = load(h.bytes, image);
        EXPECT_TRUE(status == status_imaging_failed || status == status_unsupported_format) << status;
        EXPECT_FALSE(image.image_is_valid());
        EXPECT_LT(vcplatform::seam::largest_picture_request(), honest_bound);
    }
}

TEST_F(HostileFiles, AHundredThousandPagesLoadTheFirstAndCountThemAll) {
    CVellumcraft image;
    ASSERT_EQ(load(grey_tiff(100000, 2, 2, 4), image), status_ok);
    UINT pages = 0;
    image.page_count_get(pages);
    EXPECT_EQ(pages, 100000u);
    EXPECT_EQ(vctest::page_pixel(image, 1, 1), 0x808080u);
    EXPECT_LT(vcplatform::seam::largest_picture_request(), std::size_t(1) << 20);
}

}  // namespace
