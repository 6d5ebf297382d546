// load_file of a 24-megapixel JPEG (without restart markers, and with one every MCU row as many cameras
// write), PNG and TIFF (LZW, as GDI+ saves TIFF), each beside its codec library alone decoding the same file
// into a buffer, in the same run. The files are made at start-up with the codec
// libraries into a temporary folder and removed at exit.
//
// References: "Fresh" decodes into a buffer newly allocated for each decode, as any loader's result is;
// "Reused" decodes into one buffer kept across iterations, the codec's bare speed. For PNG, libspng is
// measured beside libpng as well. The same PNG is also saved again by Pillow and by ImageMagick with their
// defaults (other chunk sizes, filter choices and levels than libpng's), where python3 with Pillow and
// ImageMagick's convert are installed; without them their rows are skipped. png_ours is the same picture
// saved by the stand-in's own PNG encoder, the file a host reads again the next day: its image data in
// pieces that stand alone, with their index, which the stand-in decodes on every core.
// StandInDecode is the first step of load_file alone: GdipCreateBitmapFromFile and GdipDisposeImage.
// Counters: peak_B_per_px is the growth of the process's peak resident memory during one load_file (or one
// reference decode) divided by the pixel count, measured once before timing by resetting the peak through
// /proc/self/clear_refs and reading VmHWM. The stand-in's kept blocks are freed first, so that the figure
// is what one load takes with no memory left over from the last.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Vellumcraft.h"
#include "scratch_folder.h"
#include "vcplatform_seam.h"

#include <png.h>
#include <spng.h>
#include <tiffio.h>
// The Windows types above already define INT32, as Windows' basetsd.h does.
#define _BASETSD_H_
#include <jpeglib.h>

namespace {

constexpr unsigned width = 6000, height = 4000;  // 24 megapixels
constexpr std::size_t pixels = std::size_t(width) * height;
constexpr std::size_t rgb_bytes = pixels * 3;

// ------------------------------------------------------------------------------------- the input files

// A photograph-like picture: smooth waves in each channel with a little noise, so that every codec
// compresses it about as it would a scanned page or a photo.
void picture_row(unsigned y, unsigned char* row) {
    static std::vector<float> sx1, cx1, sx2, cx2;
    if (sx1.empty()) {
        for (unsigned x = 0; x < width; ++x) {
            sx1.push_back(std::sin(x / 310.0f)), cx1.push_back(std::cos(x / 310.0f));
            sx2.push_back(std::sin(x / 170.0f)), cx2.push_back(std::cos(x / 170.0f));
        }
    }
    const float sy1 = std::sin(y / 520.0f), cy1 = std::cos(y / 520.0f);
    const float sy2 = std::sin(-(y / 230.0f)), cy2 = std::cos(-(y / 230.0f));
    std::uint32_t noise = 0x9e3779b9u * (y + 1);
    for (unsigned x = 0; x < width; ++x) {
        noise = noise * 1664525u + 1013904223u;
        const int jitter = static_cast<int>((noise >> 24) & 7) - 4;
        const float wave1 = sx1[x] * cy1 + cx1[x] * sy1, wave2 = sx2[x] * cy2 + cx2[x] * sy2;
        const int r = 128 + static_cast<int>(100 * wave1) + jitter;
        const int g = 128 + static_cast<int>(90 * wave2) + jitter;
        const int b = static_cast<int>((x + 2 * y) / 55 % 200) + 20 + jitter;
        row[3 * x] = static_cast<unsigned char>(r), row[3 * x + 1] = static_cast<unsigned char>(g);
        row[3 * x + 2] = static_cast<unsigned char>(b);
    }
}

void write_jpeg(const std::string& path, int restart_rows = 0) {
    FILE* out = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    info.restart_in_rows = restart_rows;
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(width * 3);
    while (info.next_scanline < height) {
        picture_row(info.next_scanline, row.data());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(out);
}

void write_png(const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(width * 3);
    for (unsigned y = 0; y < height; ++y) {
        picture_row(y, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

void write_tiff(const std::string& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    std::vector<unsigned char> row(width * 3);
    for (unsigned y = 0; y < height; ++y) {
        picture_row(y, row.data());
        TIFFWriteScanline(tiff, row.data(), y, 0);
    }
    TIFFClose(tiff);
}

// Runs a writer of another project over the files: answers whether it made its file.
bool run_writer(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Pillow's own save, by the system's Python first (another python3 on the path may have no Pillow).
void save_by_pillow(const std::string& from, const std::string& to) {
    for (const char* python : {"/usr/bin/python3", "python3"})
        if (run_writer(std::string(python) +
                       " -c 'import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])' '" + from +
                       "' '" + to + "'"))
            return;
}

struct Inputs {
    vcbench::ScratchFolder folder{"vellumcraft-load-bench"};
    std::string jpeg = folder.path("page.jpg"), png = folder.path("page.png"), tiff = folder.path("page.tif");
    std::string jpeg_restarts = folder.path("restarts.jpg");
    std::string png_pillow = folder.path("pillow.png"), png_magick = folder.path("magick.png");
    std::string png_ours = folder.path("ours.png");
    Inputs() {
        write_jpeg(jpeg);
        write_jpeg(jpeg_restarts, 1);
        write_png(png);
        save_by_pillow(png, png_pillow);
        run_writer("convert '" + png + "' '" + png_magick + "'");
        write_tiff(tiff);
        save_by_stand_in(jpeg, png_ours);
    }

    // The page of `from` saved as PNG by the library over the stand-in.
    static void save_by_stand_in(const std::string& from, const std::string& to) {
        Vellumcrafting::CGdiPlusInit gdiplus;
        Vellumcrafting::CVellumcraft image;
        if (image.load_file(from.c_str(), static_cast<UINT>(from.size())) == Vellumcrafting::status_ok)
            image.save_file(to.c_str(), static_cast<UINT>(to.size()), Vellumcrafting::CVellumcraft::save_mode_png);
    }
};

const Inputs& inputs() {
    static Inputs made;
    return made;
}

// ------------------------------------------------------------------------------ the codecs on their own

void libjpeg_decode(const std::string& path, unsigned char* out) {
    FILE* in = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, in);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[4];
        for (unsigned i = 0; i < 4; ++i)
            rows[i] = out + std::size_t(std::min(info.output_scanline + i, height - 1)) * width * 3;
        jpeg_read_scanlines(&info, rows, std::min(4u, info.output_height - info.output_scanline));
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(in);
}

void libpng_decode(const std::string& path, unsigned char* out) {
    FILE* in = std::fopen(path.c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, in);
    png_read_info(png, info);
    for (unsigned y = 0; y < height; ++y) png_read_row(png, out + std::size_t(y) * width * 3, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
}

// libspng, the other PNG library: decoding on its own, measured beside libpng.
void libspng_decode(const std::string& path, unsigned char* out) {
    FILE* in = std::fopen(path.c_str(), "rb");
    spng_ctx* context = spng_ctx_new(0);
    spng_set_png_file(context, in);
    spng_decode_image(context, out, rgb_bytes, SPNG_FMT_RGB8, 0);
    spng_ctx_free(context);
    std::fclose(in);
}

void libtiff_decode(const std::string& path, unsigned char* out) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    const tstrip_t strips = TIFFNumberOfStrips(tiff);
    const tmsize_t strip_bytes = TIFFStripSize(tiff);
    std::size_t at = 0;
    for (tstrip_t s = 0; s < strips; ++s) {
        const tmsize_t got = TIFFReadEncodedStrip(tiff, s, out + at, std::min<tmsize_t>(strip_bytes, rgb_bytes - at));
        if (got > 0) at += static_cast<std::size_t>(got);
    }
    TIFFClose(tiff);
}

using Decode = void (*)(const std::string&, unsigned char*);

// ------------------------------------------------------------------------------------------ peak memory

long status_kib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0) return std::atol(line.c_str() + length + 1);
    return -1;
}

// The growth of peak resident memory while `work` runs, in bytes per pixel; negative when the system
// can't reset the peak.
template <typename Work>
double peak_bytes_per_pixel(Work work) {
    vcplatform::seam::release_kept_blocks();
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = status_kib("VmRSS:");
    if (status_kib("VmHWM:") > before + 1024) return -1;  // the reset did not take
    work();
    return (status_kib("VmHWM:") - before) * 1024.0 / static_cast<double>(pixels);
}

// ------------------------------------------------------------------------------------------ benchmarks

int load(Vellumcrafting::CVellumcraft& image, const std::string& path) {
    return image.load_file(path.c_str(), static_cast<UINT>(path.size()));
}

void BM_LoadFile(benchmark::State& state, const std::string Inputs::*file) {
    const std::string& path = inputs().*file;
    if (!std::filesystem::exists(path)) return state.SkipWithError("input not made");
    Vellumcrafting::CGdiPlusInit gdiplus;
    {
        Vellumcrafting::CVellumcraft fresh;
        state.counters["peak_B_per_px"] = peak_bytes_per_pixel([&] { load(fresh, path); });
    }
    Vellumcrafting::CVellumcraft image;
    for (auto _ : state) {
        if (load(image, path) != Vellumcrafting::status_ok) state.SkipWithError("load_file failed");
        benchmark::ClobberMemory();
    }
    state.counters["Mpx_per_s"] =
        benchmark::Counter(static_cast<double>(pixels) / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}

// The stand-in's decoding alone (GdipCreateBitmapFromFile), the first of load_file's steps.
void BM_StandInDecode(benchmark::State& state, const std::string Inputs::*file) {
    const std::string& path = inputs().*file;
    if (!std::filesystem::exists(path)) return state.SkipWithError("input not made");
    const std::u16string name(path.begin(), path.end());
    Vellumcrafting::CGdiPlusInit gdiplus;
    for (auto _ : state) {
        Gdiplus::GpBitmap* bitmap = nullptr;
        if (Gdiplus::DllExports::GdipCreateBitmapFromFile(reinterpret_cast<const WCHAR*>(name.c_str()), &bitmap) !=
            Gdiplus::Ok)
            state.SkipWithError("decoding failed");
        benchmark::ClobberMemory();
        Gdiplus::DllExports::GdipDisposeImage(bitmap);
    }
    state.counters["Mpx_per_s"] =
        benchmark::Counter(static_cast<double>(pixels) / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_CodecFresh(benchmark::State& state, const std::string Inputs::*file, Decode decode) {
    const std::string& path = inputs().*file;
    if (!std::filesystem::exists(path)) return state.SkipWithError("input not made");
    state.counters["peak_B_per_px"] = peak_bytes_per_pixel([&] {
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[rgb_bytes]);
        decode(path, buffer.get());
    });
    for (auto _ : state) {
        std::unique_ptr<unsigned char[]> buffer(new unsigned char[rgb_bytes]);
        decode(path, buffer.get());
        benchmark::DoNotOptimize(buffer.get());
        benchmark::ClobberMemory();
    }
    state.counters["Mpx_per_s"] =
        benchmark::Counter(static_cast<double>(pixels) / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_CodecReused(benchmark::State& state, const std::string Inputs::*file, Decode decode) {
    const std::string& path = inputs().*file;
    if (!std::filesystem::exists(path)) return state.SkipWithError("input not made");
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[rgb_bytes]);
    std::memset(buffer.get(), 0, rgb_bytes);
    for (auto _ : state) {
        decode(path, buffer.get());
        benchmark::ClobberMemory();
    }
    state.counters["Mpx_per_s"] =
        benchmark::Counter(static_cast<double>(pixels) / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}

#define LOAD_BENCH(name, file, decode)                                                                           \
    BENCHMARK_CAPTURE(BM_LoadFile, name, &Inputs::file)->Unit(benchmark::kMillisecond)->UseRealTime();           \
    BENCHMARK_CAPTURE(BM_StandInDecode, name, &Inputs::file)->Unit(benchmark::kMillisecond)->UseRealTime();      \
    BENCHMARK_CAPTURE(BM_CodecFresh, name, &Inputs::file, decode)->Unit(benchmark::kMillisecond)->UseRealTime(); \
    BENCHMARK_CAPTURE(BM_CodecReused, name, &Inputs::file, decode)->Unit(benchmark::kMillisecond)->UseRealTime()

LOAD_BENCH(jpeg, jpeg, libjpeg_decode);
LOAD_BENCH(jpeg_restarts, jpeg_restarts, libjpeg_decode);
LOAD_BENCH(png, png, libpng_decode);
LOAD_BENCH(png_pillow, png_pillow, libpng_decode);
LOAD_BENCH(png_magick, png_magick, libpng_decode);
LOAD_BENCH(png_ours, png_ours, libpng_decode);
BENCHMARK_CAPTURE(BM_CodecReused, png_libspng, &Inputs::png, libspng_decode)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
LOAD_BENCH(tiff_lzw, tiff, libtiff_decode);

}  // namespace

BENCHMARK_MAIN();
