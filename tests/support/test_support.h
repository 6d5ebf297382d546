// Shared helpers of the library's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vellumcraft.h"

namespace vctest {

// Keeps GDI+ started for the length of a test.
class GdiplusTest : public ::testing::Test {
protected:
    Vellumcrafting::CGdiPlusInit gdiplus;
};

// The path of a committed fixture under tests/data.
std::string fixture(const std::string& name);

// A fresh, empty folder for files a test writes; removed with its contents on destruction.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string path(const std::string& name) const;
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

// A file in each output format, under the name a test saves it as.
struct SavedFile {
    const char* name;
    Vellumcrafting::CVellumcraft::save_mode mode;
};
inline constexpr SavedFile every_format[] = {{"page.png", Vellumcrafting::CVellumcraft::save_mode_png},
                                             {"page.tif", Vellumcrafting::CVellumcraft::save_mode_tiff},
                                             {"page.jpg", Vellumcrafting::CVellumcraft::save_mode_jpeg},
                                             {"page.bmp", Vellumcrafting::CVellumcraft::save_mode_bmp}};

// Loads a file by its path (length taken without the NUL).
int load(Vellumcrafting::CVellumcraft& image, const std::string& path);

// A header with the fields every test DIB sets; biSizeImage and the colour counts are left 0.
inline BITMAPINFOHEADER dib_header(LONG width, LONG height, WORD bits, DWORD compression, DWORD size, LONG x_ppm,
                                   LONG y_ppm) {
    BITMAPINFOHEADER h{};
    h.biSize = size;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = compression;
    h.biXPelsPerMeter = x_ppm;
    h.biYPelsPerMeter = y_ppm;
    return h;
}

// A host DIB in global memory: a 40-byte header, an optional colour table and the pixel rows given.
HGLOBAL make_host_dib(LONG width, LONG height, WORD bits, const std::vector<RGBQUAD>& colours,
                      const std::vector<BYTE>& pixels, UINT flags = GMEM_MOVEABLE, LONG x_ppm = 3780,
                      LONG y_ppm = 3780);

// A 24-bit host DIB whose pixel (x, y), counted from the top, is pattern(x, y) as 0x00RRGGBB.
HGLOBAL make_pattern_dib(LONG width, LONG height, unsigned (*pattern)(LONG x, LONG y));

// The colour (0x00RRGGBB) of pixel (x, y), counted from the top, of the object's page.
unsigned page_pixel(const Vellumcrafting::CVellumcraft& image, LONG x, LONG y);

// The DIB block's bytes after the header.
std::vector<BYTE> page_rows(const Vellumcrafting::CVellumcraft& image);

}  // namespace vctest
