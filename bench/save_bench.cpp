// save_file of a 24-megapixel page in each format, each beside the codec library alone encoding the same
// pixels into a file of the same folder in the same run (BMP, written by no library, beside one write of
// its header and rows). Target: save_file takes at most 1.2 times as long as its reference.
// PNG, deflated in pieces on the worker pool: at most 0.2 times libpng on 15 cores, 0.6 times on two
// (taskset -c 0,1). The bytes counter is the file's size, for the cost of the pieces in size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define _BASETSD_H_  // the Windows names already define INT32
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include "output_page.h"
#include "scratch_folder.h"

namespace {

using Vellumcrafting::CVellumcraft;

// Both benchmarks work on this one page. The constructor takes the generated picture into the
// image object, then keeps a pointer to the rows inside the object's own block, so the library and
// the bare codecs encode the same memory. That pointer is usable only while the image keeps this
// block. The GDI+ start-up object is declared before the image, so it is constructed first.
struct Fixture {
    Vellumcrafting::CGdiPlusInit gdiplus;
    CVellumcraft image;
    const BYTE* rows = nullptr;      // the DIB block's rows, bottom-up
    std::vector<BYTE> rgb_top_down;  // the same pixels as libtiff takes them

    Fixture() {
        if (vcbench::take_page(image, vcbench::photo_rows()) != Vellumcrafting::status_ok) std::abort();
        HGLOBAL block = nullptr;
        image.image_DIB_pntr_get(block);
        // The pixels are taken to follow the 40-byte header directly, as a 24-bit DIB without a
        // colour table lays them out.
        rows = static_cast<const BYTE*>(block) + sizeof(BITMAPINFOHEADER);
        rgb_top_down.resize(static_cast<std::size_t>(vcbench::page_width) * 3 * vcbench::page_height);
        for (LONG y = 0; y < vcbench::page_height; ++y) {
            const BYTE* from = row(y);
            BYTE* to = rgb_top_down.data() + static_cast<std::size_t>(y) * vcbench::page_width * 3;
            for (LONG x = 0; x < vcbench::page_width; ++x) {
                // A DIB pixel is stored blue, green, red; exchanging the first and third bytes
                // gives the red, green, blue order that libtiff is told to expect.
                to[3 * x] = from[3 * x + 2];
                to[3 * x + 1] = from[3 * x + 1];
                to[3 * x + 2] = from[3 * x];
            }
        }
    }

    // Row y counted from the top.
    const BYTE* row(LONG y) const {
        // Flips the row order: y = 0 gives the block's last row, index 3999, and y = 3999 gives
        // the row at offset 0.
        return rows + static_cast<std::size_t>(vcbench::page_height - 1 - y) * vcbench::page_stride;
    }
    std::string path(const char* name) const {
        // One folder serves every call. As a function-local static it is removed at exit, although
        // the fixture itself is never destroyed.
        static const vcbench::ScratchFolder folder("vellumcraft-save-bench");
        return folder.path(name);
    }
};

Fixture& fixture() {
    // Built on the first call and deliberately never deleted. Both benchmarks call this before
    // their timed loop, so building the page is not measured.
    static Fixture* instance = new Fixture();
    return *instance;
}

struct Format {
    const char* name;
    CVellumcraft::save_mode mode;
};
// The benchmark argument is an index into this table, so its length must agree with the range
// registered in pairs().
const Format formats[] = {{"bmp", CVellumcraft::save_mode_bmp},
                          {"jpg", CVellumcraft::save_mode_jpeg},
                          {"png", CVellumcraft::save_mode_png},
                          {"tif", CVellumcraft::save_mode_tiff}};

void BM_save_file(benchmark::State& state) {
    Fixture& f = fixture();
    const Format& format = formats[state.range(0)];
    const std::string path = f.path((std::string("library.") + format.name).c_str());
    for (auto _ : state) {
        if (f.image.save_file(path.c_str(), static_cast<UINT>(path.size()), format.mode) != Vellumcrafting::status_ok)
            state.SkipWithError("save_file failed");
    }
    // Read after the loop; each iteration saves to the same path, so this is the size of one file,
    // not a sum.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.SetLabel(format.name);
}

void write_bmp(const Fixture& f, const std::string& path) {
    // 14 bytes of file header and 40 of info header; fields not set below stay zero, which also
    // means uncompressed.
    BYTE header[54] = {'B', 'M'};
    auto put32 = [&header](int at, unsigned long v) {
        // Little-endian, lowest byte first: 6000 is 0x1770 and is stored as 70 17 00 00.
        for (int i = 0; i < 4; ++i) header[at + i] = static_cast<BYTE>(v >> (8 * i));
    };
    put32(2, 54 + vcbench::page_bytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, vcbench::page_width);
    // A positive height declares bottom-up rows, so the block's rows can be written as they lie,
    // in one call.
    put32(22, vcbench::page_height);
    header[26] = 1;
    header[28] = 24;
    put32(34, vcbench::page_bytes);
    put32(38, 11811);
    put32(42, 11811);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    bool ok = fd >= 0 && ::write(fd, header, sizeof header) == static_cast<ssize_t>(sizeof header);
    // A short write counts as a failure too, and the abort below keeps an incomplete file from
    // being timed.
    ok = ok && ::write(fd, f.rows, vcbench::page_bytes) == static_cast<ssize_t>(vcbench::page_bytes);
    if (fd >= 0) ::close(fd);
    if (!ok) std::abort();
}

void write_jpeg(const Fixture& f, const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct codec;
    jpeg_error_mgr errors;
    codec.err = jpeg_std_error(&errors);
    jpeg_create_compress(&codec);
    jpeg_stdio_dest(&codec, out);
    codec.image_width = vcbench::page_width;
    codec.image_height = vcbench::page_height;
    codec.input_components = 3;
    // libjpeg-turbo's blue-green-red input order reads the DIB rows without a conversion pass. It
    // must be set before jpeg_set_defaults, which derives the file's colour space from it.
    codec.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, 75, TRUE);
    // Unit 1 is dots per inch. The density is set after jpeg_set_defaults, which would otherwise
    // reset it.
    codec.density_unit = 1;
    codec.X_density = codec.Y_density = 300;
    jpeg_start_compress(&codec, TRUE);
    // Passes up to 16 row pointers a call, 250 calls for 4000 rows if each batch is taken whole.
    // jpeg_write_scanlines advances next_scanline itself, so the loop has no counter of its own.
    while (codec.next_scanline < codec.image_height) {
        JSAMPROW rows[16];
        JDIMENSION n = 0;
        for (; n < 16 && codec.next_scanline + n < codec.image_height; ++n)
            rows[n] = const_cast<JSAMPROW>(f.row(static_cast<LONG>(codec.next_scanline + n)));
        jpeg_write_scanlines(&codec, rows, n);
    }
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    std::fclose(out);
}

void write_png(const Fixture& f, const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so a failed encode ends the run instead of
    // giving a timing.
    if (setjmp(png_jmpbuf(png))) std::abort();
    png_init_io(png, out);
    png_set_IHDR(png, info, vcbench::page_width, vcbench::page_height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);  // the stand-in encoder's setting
    png_set_pHYs(png, info, 11811, 11811, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // The file is declared RGB while the rows are blue first; libpng swaps the bytes as it writes
    // each row.
    png_set_bgr(png);
    for (LONG y = 0; y < vcbench::page_height; ++y) png_write_row(png, f.row(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

void write_tiff(const Fixture& f, const std::string& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    // TIFFSetField is variadic and reads this tag as a 32-bit unsigned value, hence the explicit
    // cast.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(vcbench::page_width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(vcbench::page_height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 300.0);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 300.0);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // The default strip size is worked out from the length of a scanline, so the width, bits and
    // samples must already be set.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    for (LONG y = 0; y < vcbench::page_height; ++y)
        TIFFWriteScanline(
            tiff, const_cast<BYTE*>(f.rgb_top_down.data()) + static_cast<std::size_t>(y) * vcbench::page_width * 3, y,
            0);
    TIFFClose(tiff);
}

// The reference for BM_save_file: the same argument picks the same format, and a different file
// name keeps the two outputs apart.
void BM_codec_alone(benchmark::State& state) {
    Fixture& f = fixture();
    const Format& format = formats[state.range(0)];
    const std::string path = f.path((std::string("codec.") + format.name).c_str());
    for (auto _ : state) {
        switch (format.mode) {
            case CVellumcraft::save_mode_bmp:
                write_bmp(f, path);
                break;
            case CVellumcraft::save_mode_jpeg:
                write_jpeg(f, path);
                break;
            case CVellumcraft::save_mode_png:
                write_png(f, path);
                break;
            default:
                write_tiff(f, path);
                break;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.SetLabel(format.name);
}

// Side by side per format, so each pair runs under the same conditions.
void pairs(benchmark::internal::Benchmark* b) {
    // Arguments 0 to 3 select bmp, jpg, png and tif in the table's order; a new format needs this
    // bound raised.
    for (int i = 0; i < 4; ++i) b->Arg(i);
}

// Wall-clock time is needed because work done on pool threads would not show in the calling
// thread's CPU time.
BENCHMARK(BM_save_file)
    ->Apply(pairs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
// Keep these settings equal to those of BM_save_file, or the ratio between the two no longer
// compares like with like.
BENCHMARK(BM_codec_alone)
    ->Apply(pairs)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
