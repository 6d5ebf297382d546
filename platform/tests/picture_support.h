// Helpers of the stand-in's imaging tests: GDI+ kept running, a scratch folder, and bitmaps over
// pixel memory the test owns.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <vcplatform/gdiplus.h>
#include <vcplatform/windows.h>

namespace vcptest {

// Base fixture that starts GDI+ before each test and shuts it down afterwards. Objects local to a
// test body are destroyed before TearDown, so their GDI+ handles are released while it still runs.
class GdiplusRunning : public ::testing::Test {
protected:
    void SetUp() override {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(token_); }

private:
    ULONG_PTR token_ = 0;
};

// Owns a uniquely named folder and deletes it with all its contents on destruction. Copying is
// disabled because two owners would remove the same folder.
class Scratch {
public:
    Scratch() : Scratch(std::filesystem::temp_directory_path()) {}
    explicit Scratch(const std::filesystem::path& base) {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string. If it
        // fails, root_ stays empty.
        std::string pattern = (base / "vcplatform-test-XXXXXX").string();
        root_ = ::mkdtemp(&pattern[0]) ? pattern : std::string();
    }
    ~Scratch() {
        // The error_code overload reports a failed removal here instead of throwing, which would
        // end the process from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string path(const std::string& name) const { return root_ + "/" + name; }
    const std::string& root_folder() const { return root_; }
    // Lists direct entries only, without their folder and in no particular order; sort them before
    // comparing with a fixed list.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(root_)) all.push_back(entry.path().filename());
        return all;
    }

private:
    std::string root_;
};

// Fits ASCII only: each byte becomes one code unit and UTF-8 sequences are not decoded.
inline std::u16string wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The class identifier of a built-in codec: they differ only in their first field.
inline CLSID codec_clsid(std::uint32_t first) {
    return CLSID{first, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
}

// A file of the test data.
inline std::string fixture(const std::string& name) { return std::string(VC_TEST_DATA) + "/" + name; }

// A file that can't be opened reads as an empty string, just like an empty one.
inline std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces earlier contents. The temporary stream closes at the end of the statement, so the file
// can be read straight after; its folder must already exist.
inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A 24-bit picture in memory the test owns, rows top-down or (like a DIB) bottom-up, and the bitmap
// that wraps it. Pixel (x, y) counts from the top and holds pattern(x, y) as 0x00RRGGBB.
class Picture24 {
public:
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets a stride
    // of 16.
    Picture24(UINT width, UINT height, unsigned (*pattern)(UINT x, UINT y), bool bottom_up = false)
        : width_(width), height_(height), stride_((3 * width + 3) & ~3u), bits_(std::size_t(stride_) * height) {
        for (UINT y = 0; y < height; ++y) {
            BYTE* row = top_row(y, bottom_up);
            for (UINT x = 0; x < width; ++x) {
                unsigned rgb = pattern(x, y);
                // Bytes go in as blue, green, red, so 0x112233 is stored as 33 22 11.
                row[3 * x] = static_cast<BYTE>(rgb);
                row[3 * x + 1] = static_cast<BYTE>(rgb >> 8);
                row[3 * x + 2] = static_cast<BYTE>(rgb >> 16);
            }
        }
        // For bottom-up rows scan0 is the last row in memory and the stride is negative. With 3
        // rows of 16 bytes, the picture's rows lie at offsets 32, 16 and 0.
        BYTE* scan0 = top_row(0, bottom_up);
        const INT stride = bottom_up ? -static_cast<INT>(stride_) : static_cast<INT>(stride_);
        status_ = Gdiplus::DllExports::GdipCreateBitmapFromScan0(static_cast<INT>(width), static_cast<INT>(height),
                                                                 stride, PixelFormat24bppRGB, scan0, &bitmap_);
    }
    // The bitmap goes first; bits_, the memory it wraps, is freed only after this body has run.
    ~Picture24() { Gdiplus::DllExports::GdipDisposeImage(bitmap_); }
    Picture24(const Picture24&) = delete;
    Picture24& operator=(const Picture24&) = delete;

    Gdiplus::Status status() const { return status_; }
    Gdiplus::GpBitmap* bitmap() const { return bitmap_; }
    // The raw buffer in memory order, row padding included; a bottom-up picture starts with its
    // lowest row.
    const std::vector<BYTE>& bits() const { return bits_; }

private:
    BYTE* top_row(UINT y, bool bottom_up) {
        return bits_.data() + std::size_t(bottom_up ? height_ - 1 - y : y) * stride_;
    }

    UINT width_, height_, stride_;
    std::vector<BYTE> bits_;
    Gdiplus::GpBitmap* bitmap_ = nullptr;
    Gdiplus::Status status_ = Gdiplus::GenericError;
};

// The pixel (x, y) of a bitmap as 0x00RRGGBB, through GdipBitmapGetPixel.
inline unsigned pixel_rgb(Gdiplus::GpBitmap* bitmap, INT x, INT y) {
    // Starting at zero makes a call that writes nothing read as black. The mask below drops alpha.
    Gdiplus::ARGB argb = 0;
    Gdiplus::DllExports::GdipBitmapGetPixel(bitmap, x, y, &argb);
    return argb & 0xffffffu;
}

inline UINT width_of(Gdiplus::GpBitmap* bitmap) {
    UINT w = 0;
    Gdiplus::DllExports::GdipGetImageWidth(bitmap, &w);
    return w;
}
inline UINT height_of(Gdiplus::GpBitmap* bitmap) {
    UINT h = 0;
    Gdiplus::DllExports::GdipGetImageHeight(bitmap, &h);
    return h;
}

}  // namespace vcptest
