/*
 * Builds DIBs for the tests to hand in, reads pages back out of the library's objects, and
 * supplies temporary folders. make_pattern_dib and page_pixel rely on the same layout: 24 bits per
 * pixel, blue first, bottom row first, rows padded to four bytes. A change to one needs the same
 * change in the other.
 */
#include "test_support.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>

namespace vctest {

std::string fixture(const std::string& name) { return std::string(VC_TEST_DATA) + "/" + name; }

ScratchFolder::ScratchFolder() {
    // Shared by all folders of the process and atomic, so two threads never draw the same number.
    static std::atomic<unsigned> sequence{0};
    std::random_device seed;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("vellumcraft-test-" + std::to_string(seed()) + "-" + std::to_string(++sequence));
        // Answers false when the name is already taken, and the loop then tries another. Other
        // errors throw, so the loop cannot spin on a folder that is not writable.
        if (std::filesystem::create_directory(candidate)) {
            root_ = candidate.string();
            break;
        }
    }
}

ScratchFolder::~ScratchFolder() {
    // The overload with an error code reports failure without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string ScratchFolder::path(const std::string& name) const { return root_ + "/" + name; }

int load(Vellumcrafting::CVellumcraft& image, const std::string& path) {
    return image.load_file(path.c_str(), static_cast<UINT>(path.size()));
}

// Lays out header, colour table and pixels back to back. Returns null when the allocation fails;
// otherwise the handle is left unlocked.
HGLOBAL make_host_dib(LONG width, LONG height, WORD bits, const std::vector<RGBQUAD>& colours,
                      const std::vector<BYTE>& pixels, UINT flags, LONG x_ppm, LONG y_ppm) {
    const SIZE_T size = sizeof(BITMAPINFOHEADER) + colours.size() * sizeof(RGBQUAD) + pixels.size();
    HGLOBAL handle = GlobalAlloc(flags, size);
    if (!handle) return nullptr;
    auto* p = static_cast<BYTE*>(GlobalLock(handle));
    const BITMAPINFOHEADER header = dib_header(width, height, bits, BI_RGB, sizeof(BITMAPINFOHEADER), x_ppm, y_ppm);
    std::memcpy(p, &header, sizeof header);
    // An empty vector's data() may be null, which memcpy does not allow even for zero bytes.
    if (!colours.empty()) std::memcpy(p + sizeof header, colours.data(), colours.size() * sizeof(RGBQUAD));
    if (!pixels.empty())
        std::memcpy(p + sizeof header + colours.size() * sizeof(RGBQUAD), pixels.data(), pixels.size());
    GlobalUnlock(handle);
    return handle;
}

HGLOBAL make_pattern_dib(LONG width, LONG height, unsigned (*pattern)(LONG x, LONG y)) {
    // Rounds up to a multiple of four: 3 pixels give 12 bytes, 5 pixels give 16.
    const std::size_t stride = (3 * static_cast<std::size_t>(width) + 3) & ~std::size_t(3);
    std::vector<BYTE> rows(stride * static_cast<std::size_t>(height), 0);
    for (LONG y = 0; y < height; ++y) {
        // The bottom row comes first in memory, so y = 0 goes to the last row.
        BYTE* row = rows.data() + static_cast<std::size_t>(height - 1 - y) * stride;
        for (LONG x = 0; x < width; ++x) {
            unsigned rgb = pattern(x, y);
            row[3 * x] = static_cast<BYTE>(rgb);
            row[3 * x + 1] = static_cast<BYTE>(rgb >> 8);
            row[3 * x + 2] = static_cast<BYTE>(rgb >> 16);
        }
    }
    return make_host_dib(width, height, 24, {}, rows);
}

unsigned page_pixel(const Vellumcrafting::CVellumcraft& image, LONG x, LONG y) {
    HGLOBAL block = nullptr;
    image.image_DIB_pntr_get(block);
    // Uses the handle as a pointer without locking it, and expects a valid 24-bit page with x and
    // y inside it; nothing is checked here.
    const auto* header = static_cast<const BITMAPINFOHEADER*>(block);
    const std::size_t stride = (3 * static_cast<std::size_t>(header->biWidth) + 3) & ~std::size_t(3);
    const BYTE* row =
        static_cast<const BYTE*>(block) + 40 + static_cast<std::size_t>(header->biHeight - 1 - y) * stride;
    return static_cast<unsigned>(row[3 * x]) | (static_cast<unsigned>(row[3 * x + 1]) << 8) |
           (static_cast<unsigned>(row[3 * x + 2]) << 16);
}

std::vector<BYTE> page_rows(const Vellumcrafting::CVellumcraft& image) {
    DWORD size = 0;
    image.DIB_area_size_get(size);
    std::vector<BYTE> rows(size);
    // Skipped for an area of zero bytes, where the vector has no buffer to offer.
    if (size) image.DIB_area_get(rows.data());
    return rows;
}

}  // namespace vctest
